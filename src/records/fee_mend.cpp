// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/fee_mend.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Groups the sales' item snapshots by holding key, orders each group from most pieces to fewest,
// and rewrites the fees in place where one whole fee is repeated throughout. The first snapshot
// keeps its fee and is the base from which the later ones and the holding left get their share.
// The maps hold pointers into both lists, so neither list may gain or lose records while this
// runs.
std::optional<std::int64_t> sold_quantity(const JsonValue& sale)
{
    const JsonValue* quantity = sale.find(fields::quantity);
    if (!quantity || !quantity->is_integer() || quantity->as_integer() < 1)
        return std::nullopt;
    return quantity->as_integer();
}

void set_fee(JsonValue& record, double fee) { record.set(fields::purchase_fee, JsonValue::real(fee)); }

}  // namespace

FeeMend mend_whole_fees(RecordList& items, RecordList& sales)
{
    std::map<HoldingKey, std::vector<JsonValue*>> chains;  // the sales' item snapshots
    std::map<JsonValue*, std::optional<std::int64_t>> sold;  // none: a quantity no sale can have
    for (JsonValue& sale : sales) {
        JsonValue* item = sale.is_object() ? sale.find(fields::item) : nullptr;
        const auto key = item && item->is_object() ? holding_key(*item) : std::nullopt;
        if (!key)
            continue;
        chains[*key].push_back(item);
        // A sale without a usable quantity stays in its chain; the empty entry makes adds_up false
        // further down.
        sold[item] = sold_quantity(sale);
    }
    FeeMend result;
    if (chains.empty())
        return result;
    // Only the holdings some sale came from: a large collection with few sales pays little.
    std::map<HoldingKey, std::vector<JsonValue*>> holdings;
    for (JsonValue& item : items)
        if (const auto key = holding_key(item); key && chains.contains(*key))
            holdings[*key].push_back(&item);

    for (auto& [key, snapshots] : chains) {
        // More pieces means an earlier sale, so the front is the holding before its first sale.
        // Equal counts keep the order of the sales list.
        std::stable_sort(snapshots.begin(), snapshots.end(),
                         [](const JsonValue* a, const JsonValue* b) { return pieces_held(*a) > pieces_held(*b); });
        const double fee = purchase_fee_of(*snapshots.front());
        const std::int64_t bought = pieces_held(*snapshots.front());
        // A fee of zero leaves nothing to share, and bought is the divisor below.
        if (fee == 0 || bought < 1)
            continue;
        // Left whole only by the earlier version: the same fee on every snapshot and on what is left.
        bool whole = true;
        for (const JsonValue* snapshot : snapshots)
            whole = whole && purchase_fee_of(*snapshot) == fee;
        const auto found = holdings.find(key);
        JsonValue* left = nullptr;
        if (found != holdings.end()) {
            if (found->second.size() != 1) {
                if (whole && snapshots.size() > 1)
                    result.unsure.push_back("'" + std::get<1>(key) + "' (two holdings alike: its fee left as it is)");
                continue;
            }
            left = found->second.front();
        }
        // A single snapshot with nothing left is a holding sold in one go, whose fee was counted
        // once.
        if (!whole || (left && purchase_fee_of(*left) != fee) || (snapshots.size() < 2 && !left))
            continue;
        bool adds_up = true;
        // Each snapshot less its sold pieces must equal the next one, and the last must equal the
        // holding left, or 0 without one: snapshots of 10 and 7 with 4 left fit two sales of 3.
        for (size_t i = 0; i < snapshots.size(); ++i) {
            const std::int64_t next = i + 1 < snapshots.size() ? pieces_held(*snapshots[i + 1]) : left ? pieces_held(*left) : 0;
            adds_up = adds_up && sold[snapshots[i]] && pieces_held(*snapshots[i]) - *sold[snapshots[i]] == next;
        }
        // Starts at 1 because the first snapshot keeps the whole fee. Shares come from that fee,
        // not from the previous share: 20 on 10 pieces becomes 14 for 7 and 8 for 4.
        for (size_t i = 1; i < snapshots.size(); ++i)
            set_fee(*snapshots[i], fee * static_cast<double>(pieces_held(*snapshots[i])) / static_cast<double>(bought));
        if (left)
            set_fee(*left, fee * static_cast<double>(pieces_held(*left)) / static_cast<double>(bought));
        ++result.mended;
        if (!adds_up)
            result.unsure.push_back("'" + std::get<1>(key) + "' (its sales do not add up: check them)");
    }
    return result;
}

}  // namespace velmora
