// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/fee_mend.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "store/sale_record.h"

namespace velmora {
namespace {

// Finds chains of sales of one holding that all carry the same purchase fee, and rewrites the fee
// on the later links. Snapshots are grouped by holding key, sorted by pieces held and checked link
// by link before anything is written, so an uncertain chain stays untouched. The chains hold
// pointers into the caller's two lists, so neither list may grow or shrink while this runs.
std::optional<std::int64_t> sold_quantity(const JsonValue& sale)
{
    const JsonValue* quantity = sale.find("quantity");
    if (!quantity || !quantity->is_integer() || quantity->as_integer() < 1)
        return std::nullopt;
    return quantity->as_integer();
}

void set_fee(JsonValue& record, double fee) { record.set("purchase_fee", JsonValue::real(fee)); }

}  // namespace

size_t mend_whole_fees(RecordList& items, RecordList& sales)
{
    std::map<HoldingKey, std::vector<JsonValue*>> chains;  // the sales' item snapshots
    // Keyed by the snapshot's address, so each sale's quantity is still found after the snapshots
    // are sorted.
    std::map<JsonValue*, std::int64_t> sold;
    for (JsonValue& sale : sales) {
        JsonValue* item = sale.is_object() ? sale.find("item") : nullptr;
        const auto key = item ? holding_key(*item) : std::nullopt;
        const auto pieces = sale.is_object() ? sold_quantity(sale) : std::nullopt;
        if (!key || !pieces)
            continue;
        chains[*key].push_back(item);
        sold[item] = *pieces;
    }
    if (chains.empty())
        return 0;
    // Only the holdings some sale came from: a large collection with few sales pays little.
    std::map<HoldingKey, std::vector<JsonValue*>> holdings;
    for (JsonValue& item : items)
        if (const auto key = holding_key(item); key && chains.contains(*key))
            holdings[*key].push_back(&item);

    size_t mended = 0;
    for (auto& [key, snapshots] : chains) {
        const auto found = holdings.find(key);
        JsonValue* left = nullptr;
        if (found != holdings.end()) {
            if (found->second.size() != 1)
                continue;  // two holdings alike: not certain which one
            left = found->second.front();
        }
        // Pieces only go down from sale to sale, so the snapshot with the most pieces belongs to
        // the earliest sale.
        std::stable_sort(snapshots.begin(), snapshots.end(),
                         [](const JsonValue* a, const JsonValue* b) { return pieces_held(*a) > pieces_held(*b); });
        const double fee = purchase_fee_of(*snapshots.front());
        const std::int64_t bought = pieces_held(*snapshots.front());
        if (fee == 0 || bought < 1)
            continue;
        // Certain only when the pieces add up sale by sale and the fee never changed.
        bool certain = true;
        // Snapshots of 10 and 7 pieces, with 3 and 2 sold and a holding of 5 left, pass: 10 - 3 =
        // 7 and 7 - 2 = 5. With no holding left, the last link must come to 0.
        for (size_t i = 0; i < snapshots.size() && certain; ++i) {
            const std::int64_t after = pieces_held(*snapshots[i]) - sold[snapshots[i]];
            const std::int64_t next = i + 1 < snapshots.size() ? pieces_held(*snapshots[i + 1]) : left ? pieces_held(*left) : 0;
            certain = purchase_fee_of(*snapshots[i]) == fee && after == next;
        }
        if (!certain || (left && purchase_fee_of(*left) != fee) || (snapshots.size() < 2 && !left))
            continue;
        // The first snapshot keeps the whole fee. A fee of 20 on 10 pieces becomes 14 on the 7 and
        // 10 on the 5; the fees then differ, so a second run leaves the chain alone.
        for (size_t i = 1; i < snapshots.size(); ++i)
            set_fee(*snapshots[i], fee * static_cast<double>(pieces_held(*snapshots[i])) / static_cast<double>(bought));
        if (left)
            set_fee(*left, fee * static_cast<double>(pieces_held(*left)) / static_cast<double>(bought));
        ++mended;
    }
    return mended;
}

}  // namespace velmora
