// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/record_sale.h"

#include "store/collection_ops.h"
#include "store/sale_record.h"

namespace velmora {

RecordSale::RecordSale(std::string name, size_t index, JsonValue sale, std::optional<size_t> sale_place)
    : Command(std::move(name)), index_(index), sale_(std::move(sale)), sale_place_(sale_place)
{
}

void RecordSale::apply(DataLists& lists)
{
    RecordList& items = lists.bullion_items;
    before_ = items[index_];
    const std::int64_t held = pieces_held(before_);
    const std::int64_t sold = sale_.find("quantity")->as_integer();
    sold_whole_ = sold >= held;
    if (sold_whole_) {
        ids_ = IdSnapshot::of(items);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index_));
        renumber_items(items);
    } else {
        // A real quantity (a hand-edited 3.0) stays a real.
        const JsonValue* quantity = before_.find("quantity");
        items[index_].set("quantity", quantity && quantity->is_real()
                                          ? JsonValue::real(static_cast<double>(held - sold))
                                          : JsonValue::integer(held - sold));
        // The dealer fee follows the pieces: the sale took its share with it.
        if (const double fee = purchase_fee_of(before_); fee != 0)
            items[index_].set("purchase_fee",
                              JsonValue::real(fee * static_cast<double>(held - sold) / static_cast<double>(held)));
    }
    if (sale_place_)
        lists.sales.insert(lists.sales.begin() + static_cast<std::ptrdiff_t>(*sale_place_), sale_);
    else
        lists.sales.push_back(sale_);
}

void RecordSale::revert(DataLists& lists)
{
    RecordList& items = lists.bullion_items;
    if (sale_place_)
        lists.sales.erase(lists.sales.begin() + static_cast<std::ptrdiff_t>(*sale_place_));
    else if (!lists.sales.empty())
        lists.sales.pop_back();
    if (sold_whole_) {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index_), before_);
        ids_.restore(items);
    } else {
        items[index_] = before_;
    }
}

}  // namespace velmora
