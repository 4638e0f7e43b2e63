// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/sale_corrections.h"

#include <algorithm>

#include "records/collection_ops.h"
#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

std::int64_t pieces_sold(const JsonValue& sale) { return sale.find(fields::quantity)->as_integer(); }

const JsonValue& sold_from(const JsonValue& sale) { return *sale.find(fields::item); }

std::string name_of(const JsonValue& record)
{
    const JsonValue* name = record.find(fields::name);
    return name && name->is_text() ? std::string(name->as_text()) : std::string();
}

// The holding a sale's record of it names: by date_added, name and
// purchase_date; without a date_added, every field alike but those a sale
// or a renumbering changes.
bool same_holding(const JsonValue& holding, const JsonValue& sold)
{
    if (!holding.is_object())
        return false;
    // The sold record decides which test applies: if it has a key, the holding must have an equal
    // one, and the field comparison below is not tried.
    if (const auto key = holding_key(sold))
        return holding_key(holding) == key;
    auto compared = [](const JsonMember& m) { return !(m.key == "id" || m.key == "quantity" || m.key == "purchase_fee"); };
    size_t fields = 0;
    for (const JsonMember& m : sold.members()) {
        if (!compared(m))
            continue;
        ++fields;
        const JsonValue* value = holding.find(m.key.str());
        if (!value || !(*value == m.value))
            return false;
    }
    // The loop only sees the sold record's fields, so the counts catch extra ones on the holding:
    // 4 matching fields against a holding with 5 is no match.
    return fields == static_cast<size_t>(std::count_if(holding.members().begin(), holding.members().end(), compared));
}

}  // namespace

PiecesBack where_pieces_go(const RecordList& items, const JsonValue& sale)
{
    const JsonValue& item = sold_from(sale);
    std::optional<size_t> found;
    size_t alike = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (same_holding(items[i], item)) {
            found = i;
            ++alike;
        }
    if (alike == 1 && pieces_held(items[*found]) > 0)
        return {PiecesBack::To::Holding, *found};
    if (alike > 1)
        return {PiecesBack::To::End, items.size()};
    if (pieces_sold(sale) == pieces_held(item)) {
        const JsonValue* id = item.find(fields::id);
        if (id && id->is_integer() && id->as_integer() >= 1 &&
            static_cast<std::uint64_t>(id->as_integer()) <= items.size() + 1)
            return {PiecesBack::To::ItsPlace, static_cast<size_t>(id->as_integer() - 1)};
    }
    return {PiecesBack::To::End, items.size()};
}

std::string delete_sale_question(const RecordList& items, const JsonValue& sale)
{
    const std::int64_t sold = pieces_sold(sale);
    const std::string name = name_of(sold_from(sale));
    std::string question = "Delete the sale of " + std::to_string(sold) + " × " + name + " on " +
                           std::string(sale.find(fields::sale_date)->as_text()) + "? ";
    const PiecesBack back = where_pieces_go(items, sale);
    const std::string pieces = sold == 1 ? "The piece" : "The " + std::to_string(sold) + " pieces";
    switch (back.to) {
    case PiecesBack::To::Holding:
        return question + pieces + (sold == 1 ? " goes" : " go") + " back to the holding '" + name_of(items[back.index]) +
               "' (#" + std::to_string(back.index + 1) + ").";
    case PiecesBack::To::ItsPlace:
        return question + "'" + name + "' comes back to the holdings as #" + std::to_string(back.index + 1) +
               ", with its attachments.";
    case PiecesBack::To::End:
        break;
    }
    return question + pieces + " come back as a new holding at the end of the list.";
}

std::string delete_disposal_question(const RecordList& sales, size_t sale_index)
{
    const std::vector<size_t> places = sales_of_disposal(sales, sale_index);
    std::int64_t sold = 0;
    for (size_t place : places)
        sold += pieces_sold(sales[place]);
    const JsonValue& sale = sales[sale_index];
    return "Delete the sale of " + std::to_string(sold) + " × " + name_of(sold_from(sale)) + " on " +
           std::string(sale.find(fields::sale_date)->as_text()) + ", from " + std::to_string(places.size()) +
           " holdings? Every piece goes back to the holding it came from.";
}

DisposalForEdit disposal_for_edit(const RecordList& items, const RecordList& sales, size_t sale_index)
{
    DisposalForEdit whole;
    std::string latest;
    for (size_t place : sales_of_disposal(sales, sale_index)) {
        const JsonValue& sale = sales[place];
        whole.pieces += pieces_sold(sale);
        const JsonValue* fee = sale.find(fields::sale_fee);
        whole.fee += fee && fee->is_number() ? fee->as_double() : 0.0;
        ++whole.sales;
        const JsonValue* bought = sold_from(sale).find(fields::purchase_date);
        if (bought && bought->is_text() && std::string(bought->as_text()) > latest)
            latest = std::string(bought->as_text());
    }
    whole.holding = holding_for_edit(items, sales[sale_index]);
    whole.holding.set(fields::quantity, JsonValue::integer(whole.pieces));
    if (!latest.empty())
        whole.holding.set(fields::purchase_date, JsonValue::text(latest));
    return whole;
}

JsonValue holding_for_edit(const RecordList& items, const JsonValue& sale)
{
    JsonValue item = sold_from(sale);
    const PiecesBack back = where_pieces_go(items, sale);
    std::int64_t available = pieces_sold(sale);
    if (back.to == PiecesBack::To::Holding)
        available += pieces_held(items[back.index]);
    else if (back.to == PiecesBack::To::ItsPlace)
        available = pieces_held(item);
    item.set(fields::quantity, JsonValue::integer(std::min(available, pieces_held(item))));
    return item;
}

JsonValue edited_sale_record(const JsonValue& sale, const SaleInput& edited)
{
    JsonValue record = sale;
    set_sale_fields(record, edited);
    return record;
}

DeleteSale::DeleteSale(std::string name, size_t sale_index) : Command(std::move(name)), sale_index_(sale_index) {}

void DeleteSale::apply(DataLists& lists)
{
    RecordList& items = lists.bullion_items;
    sale_ = lists.sales[sale_index_];
    lists.sales.erase(lists.sales.begin() + static_cast<std::ptrdiff_t>(sale_index_));
    back_ = where_pieces_go(items, sale_);
    const std::int64_t sold = pieces_sold(sale_);
    if (back_.to == PiecesBack::To::Holding) {
        JsonValue& holding = items[back_.index];
        before_ = holding;
        holding.set(fields::quantity, quantity_like(holding, pieces_held(holding) + sold));
        if (const double share = fee_share_of_sale(sale_); share != 0)
            holding.set(fields::purchase_fee, JsonValue::real(purchase_fee_of(holding) + share));
        return;
    }
    JsonValue holding = sold_from(sale_);
    if (back_.to == PiecesBack::To::End) {
        holding.set(fields::quantity, quantity_like(holding, sold));
        if (const double share = fee_share_of_sale(sale_); share != 0)
            holding.set(fields::purchase_fee, JsonValue::real(share));
    }
    ids_ = IdSnapshot::of(items);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(back_.index), std::move(holding));
    renumber_items(items);
}

void DeleteSale::revert(DataLists& lists)
{
    RecordList& items = lists.bullion_items;
    if (back_.to == PiecesBack::To::Holding) {
        items[back_.index] = before_;
    } else {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(back_.index));
        ids_.restore(items);
    }
    lists.sales.insert(lists.sales.begin() + static_cast<std::ptrdiff_t>(sale_index_), sale_);
}

void DeleteSale::each_record(const std::function<void(const JsonValue&)>& visit) const
{
    visit(sale_);
    // before_ is filled only when the pieces went onto an existing holding.
    if (back_.to == PiecesBack::To::Holding)
        visit(before_);
}

// The name is copied into the base class, not moved, because put_back_ is built from it
// afterwards.
EditSale::EditSale(std::string name, size_t sale_index, JsonValue edited)
    : Command(name), sale_index_(sale_index), edited_(std::move(edited)), put_back_(name, sale_index)
{
}

void EditSale::apply(DataLists& lists)
{
    // Must run first: it settles which holding the pieces are on, and it frees the place at
    // sale_index_ that the edited sale is then inserted into.
    put_back_.apply(lists);
    // The lists are the same at every redo, so the holding is too.
    if (!sold_again_)
        sold_again_ = std::make_unique<RecordSale>(name(), put_back_.holding_index(), edited_, sale_index_,
                                                   FeeTaken::SalesShare);
    sold_again_->apply(lists);
}

void EditSale::revert(DataLists& lists)
{
    // The edited sale has to come out first, since put_back_ can only be undone on the lists as it
    // left them. sold_again_ exists only after an apply.
    sold_again_->revert(lists);
    put_back_.revert(lists);
}

void EditSale::each_record(const std::function<void(const JsonValue&)>& visit) const
{
    put_back_.each_record(visit);
    if (sold_again_)
        sold_again_->each_record(visit);
}

}  // namespace velmora
