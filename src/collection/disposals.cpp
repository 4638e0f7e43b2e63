// SPDX-License-Identifier: GPL-3.0-or-later
// A sale of a product across its holdings, and its correction as a whole.
#include "collection/collection.h"

#include <algorithm>

#include "collection/disposal_commands.h"
#include "collection/sale_corrections.h"
#include "ledger/sale_checks.h"
#include "ledger/tax_lots.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Records, edits and deletes a sale of one product spread over several holdings, where each
// holding sold from has its own sale record and the records share one disposal id. Each method
// checks the whole request first and returns false before anything reaches run, so a refusal
// changes no list. Recording splits the fee over the takes, builds one record per take and runs
// them as one command. Editing and deleting look up the sales of the same disposal and wrap one
// command per sale in Steps, so they are applied and reverted together.
std::string product_name(const JsonValue& record)
{
    const JsonValue* name = record.find(fields::name);
    return name && name->is_text() ? std::string(name->as_text()) : std::string();
}

// The sale fee of each sale of a disposal: the whole fee divided by pieces.
std::vector<SaleInput> divided(const SaleInput& whole, const std::vector<std::int64_t>& pieces)
{
    const std::vector<double> fees = fee_shares(whole.sale_fee.as_double(), pieces);
    std::vector<SaleInput> parts;
    for (size_t k = 0; k < pieces.size(); ++k) {
        // Each part is the whole input again; only the quantity and the fee differ from sale to
        // sale.
        SaleInput part = whole;
        part.quantity = pieces[k];
        part.sale_fee = Number::of_real(fees[k]);
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

bool Collection::record_disposal(const Disposal& disposal, std::time_t now)
{
    if (!disposal.sale.ok || disposal.takes.empty())
        return false;
    std::int64_t total = 0;
    std::vector<std::int64_t> pieces;
    for (const DisposalTake& take : disposal.takes) {
        // The count includes the take itself, so 1 is normal. Each take is checked against its
        // holding alone: two takes of 6 from a holding of 10 would both pass the check below while
        // asking for 12.
        const bool taken_twice = std::count_if(disposal.takes.begin(), disposal.takes.end(),
                                               [&](const DisposalTake& t) { return t.index == take.index; }) > 1;
        // The index is tested first, since pieces_held reads the holding at it.
        if (take.index >= lists.bullion_items.size() || take.pieces < 1 ||
            take.pieces > pieces_held(lists.bullion_items[take.index]) || taken_twice)
            return false;
        total += take.pieces;
        pieces.push_back(take.pieces);
    }
    if (total != disposal.sale.quantity)
        return false;
    // Both ids are read before any of the new sales is in the list, so the sales must be numbered
    // by hand: with a first id of 12, three takes become 12, 13 and 14, all under one disposal id.
    const std::int64_t disposal_id = next_disposal_id(lists.sales);
    const std::int64_t first_sale_id = next_sale_id(lists.sales);
    const std::vector<SaleInput> parts = divided(disposal.sale, pieces);
    std::vector<std::pair<size_t, JsonValue>> sales;
    for (size_t k = 0; k < disposal.takes.size(); ++k) {
        const JsonValue& item = lists.bullion_items[disposal.takes[k].index];
        JsonValue record = new_sale_record(first_sale_id + static_cast<std::int64_t>(k), parts[k], item, now);
        // The disposal's keys go before the holding the sale keeps, which stays last.
        JsonValue held = *record.find(fields::item);
        record.remove("item");
        // The held copy above had to come before the remove, because find points into the record
        // itself.
        record.set("disposal_id", JsonValue::integer(disposal_id));
        record.set("cost_method", JsonValue::text(disposal.method));
        // The average cost and its currency are written together or not at all.
        if (disposal.average_cost) {
            record.set("average_cost", JsonValue::real(*disposal.average_cost));
            record.set("average_cost_currency", JsonValue::text(disposal.average_cost_currency));
        }
        record.set("item", std::move(held));
        sales.emplace_back(disposal.takes[k].index, std::move(record));
    }
    // The name is made before run, while the indexes still point at the holdings taken from.
    const std::string name = "Sale of " + std::to_string(total) + " × '" +
                             product_name(lists.bullion_items[disposal.takes.front().index]) + "'";
    run(record_disposal_command(name, std::move(sales)));
    return true;
}

bool Collection::edit_disposal(size_t sale_index, const SaleInput& edited)
{
    const std::vector<size_t> places = sales_of_disposal(lists.sales, sale_index);
    std::vector<std::int64_t> pieces;
    std::int64_t total = 0;
    for (size_t place : places) {
        // One sale that cannot be corrected refuses the edit of them all.
        if (!sale_correctable(lists.sales[place]))
            return false;
        pieces.push_back(lists.sales[place].find(fields::quantity)->as_integer());
        total += pieces.back();
    }
    // An edit keeps the pieces of each sale as recorded, so the total must stay: sales of 3 and 4
    // accept a quantity of 7 and refuse 8.
    if (edited.quantity != total)
        return false;
    const std::vector<SaleInput> parts = divided(edited, pieces);
    const std::string name = "Edit Sale of " + std::to_string(total) + " × '" +
                             product_name(*lists.sales[sale_index].find(fields::item)) + "'";
    std::vector<std::unique_ptr<Command>> steps;
    for (size_t k = 0; k < places.size(); ++k)
        steps.push_back(std::make_unique<EditSale>(name, places[k], edited_sale_record(lists.sales[places[k]], parts[k])));
    run(std::make_unique<Steps>(name, std::move(steps)));
    return true;
}

bool Collection::delete_disposal(size_t sale_index)
{
    const std::vector<size_t> places = sales_of_disposal(lists.sales, sale_index);
    std::int64_t total = 0;
    for (size_t place : places) {
        if (!sale_correctable(lists.sales[place]))
            return false;
        total += lists.sales[place].find(fields::quantity)->as_integer();
    }
    const std::string name = "Delete Sale of " + std::to_string(total) + " × '" +
                             product_name(*lists.sales[sale_index].find(fields::item)) + "'";
    // From the last: each deletion leaves the places of those before it as they were.
    std::vector<std::unique_ptr<Command>> steps;
    // With sales at 4, 6 and 7, deleting 4 first would slide the others to 5 and 6, and the places
    // noted for them would be wrong.
    for (auto place = places.rbegin(); place != places.rend(); ++place)
        steps.push_back(std::make_unique<DeleteSale>(name, *place));
    run(std::make_unique<Steps>(name, std::move(steps)));
    return true;
}

}  // namespace velmora
