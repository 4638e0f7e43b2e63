// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/record_sale.h"

#include <algorithm>

#include "records/collection_ops.h"
#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {

// Turns the sale of pieces of one holding into a single change: the holding shrinks or disappears,
// and the sale record joins the sales. The dealer fee is either divided by pieces or reduced by
// the share the sale record states. Apply notes the old holding, whether it was sold whole and, if
// so, the ids; revert relies on all of these.
RecordSale::RecordSale(std::string name, size_t index, JsonValue sale, std::optional<size_t> sale_place,
                       FeeTaken fee_taken)
    : Command(std::move(name)), index_(index), sale_(std::move(sale)), sale_place_(sale_place), fee_taken_(fee_taken),
      sale_as_given_(sale_)
{
}

namespace {

// Makes a sale's record say it took this fee: its holding's fee then, as the
// record keeps it, set so that the sale's share is the fee taken.
void say_fee_taken(JsonValue& sale, double taken)
{
    JsonValue* item = sale.find(fields::item);
    const JsonValue* quantity = sale.find(fields::quantity);
    // A quantity of zero would make the division below meaningless.
    if (!item || !quantity || quantity->as_double() <= 0)
        return;
    const double held = static_cast<double>(pieces_held(*item));
    // If 4 of 10 pieces took a fee of 6, the whole fee is set to 15, of which 4 tenths is 6 again.
    set_purchase_fee(*item, Number::of_real(taken * held / quantity->as_double()));
}

}  // namespace

void RecordSale::apply(DataLists& lists)
{
    RecordList& items = lists.bullion_items;
    before_ = items[index_];
    const std::int64_t held = pieces_held(before_);
    const std::int64_t sold = sale_.find(fields::quantity)->as_integer();
    sold_whole_ = sold >= held;
    const double fee = purchase_fee_of(before_);
    if (fee_taken_ == FeeTaken::SalesShare) {
        // An earlier apply may have rewritten the fee in sale_, so each run starts from the record
        // as given.
        sale_ = sale_as_given_;
        const double share = fee_share_of_sale(sale_);
        // A whole sale takes all the fee left. Otherwise the share is held between zero and the
        // fee, on either side of zero: a share of 12 from a fee of 10 becomes 10, and a share of
        // -8 from a fee of -5 becomes -5.
        const double taken = sold_whole_ ? fee : std::clamp(share, std::min(fee, 0.0), std::max(fee, 0.0));
        if (taken != share)
            say_fee_taken(sale_, taken);
        if (!sold_whole_) {
            items[index_].set(fields::quantity, quantity_like(before_, held - sold));
            if (fee != 0 || taken != 0)
                set_purchase_fee(items[index_], Number::of_real(fee - taken));
        }
    }
    if (sold_whole_) {
        ids_ = IdSnapshot::of(items);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index_));
        renumber_items(items);
    } else if (fee_taken_ == FeeTaken::ByPieces) {
        // Selling 4 of 10 pieces with a fee of 20 leaves 6 pieces and a fee of 12.
        items[index_].set(fields::quantity, quantity_like(before_, held - sold));
        // The dealer fee follows the pieces: the sale took its share with it.
        if (fee != 0)
            items[index_].set(fields::purchase_fee,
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
    // Without a set place the sale was appended, so it must still be the last one here.
    if (sale_place_)
        lists.sales.erase(lists.sales.begin() + static_cast<std::ptrdiff_t>(*sale_place_));
    else if (!lists.sales.empty())
        lists.sales.pop_back();
    if (sold_whole_) {
        // The holding returns to its old index before the ids are restored, since the snapshot
        // includes it.
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index_), before_);
        ids_.restore(items);
    } else {
        items[index_] = before_;
    }
}

}  // namespace velmora
