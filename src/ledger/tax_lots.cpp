// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/tax_lots.h"

#include <algorithm>
#include <numeric>

#include "records/item_fields.h"
#include "records/record_fields.h"
#include "records/sale_record.h"

namespace velmora {

// Works out which pieces a sale by product takes, what they cost and what they bring. product_of
// decides which holdings count as the same product, lots_of turns the matching ones into lots with
// a cost per piece, and plan_disposal picks pieces from those lots by the chosen method and shares
// out the fee. Lots and takes name a holding by its index in the item list, so that list must keep
// its order until the plan has been used.
const char* cost_method_label(CostMethod method)
{
    switch (method) {
    case CostMethod::FirstInFirstOut: return "First in, first out";
    case CostMethod::HighestCostFirst: return "Highest cost first";
    case CostMethod::AverageCost: return "Average cost";
    case CostMethod::ChosenByHand: return "Chosen by hand";
    }
    return "";
}

// These keys are what cost_method_of_key reads back; changing one leaves it unable to recognise
// text made with the old key.
const char* cost_method_key(CostMethod method)
{
    switch (method) {
    case CostMethod::FirstInFirstOut: return "fifo";
    case CostMethod::HighestCostFirst: return "highest_cost";
    case CostMethod::AverageCost: return "average";
    case CostMethod::ChosenByHand: return "by_hand";
    }
    return "";
}

std::optional<CostMethod> cost_method_of_key(std::string_view key)
{
    // Compares against cost_method_key itself, so there is no second table to keep in step. A
    // method not listed in kCostMethods would not be found.
    for (CostMethod method : kCostMethods)
        if (key == cost_method_key(method))
            return method;
    return std::nullopt;
}

// All four fields must be there with the right type. An item lacking one has no product, and so is
// in neither products_held nor lots_of.
std::optional<Product> product_of(const JsonValue& item)
{
    if (!item.is_object())
        return std::nullopt;
    const JsonValue* name = item.find(fields::name);
    const JsonValue* metal = item.find(fields::metal_type);
    const JsonValue* weight = item.find(fields::weight);
    const JsonValue* purity = item.find(fields::purity);
    if (!name || !name->is_text() || !metal || !metal->is_text() || !weight || !weight->is_number() || !purity ||
        !purity->is_number())
        return std::nullopt;
    return Product{std::string(name->as_text()), std::string(metal->as_text()), weight->as_double(),
                   purity->as_double()};
}

std::vector<HeldProduct> products_held(const RecordList& items)
{
    std::vector<HeldProduct> held;
    for (const JsonValue& item : items) {
        const auto product = product_of(item);
        const std::int64_t pieces = pieces_held(item);
        if (!product || pieces < 1)
            continue;
        auto found = std::find_if(held.begin(), held.end(), [&](const HeldProduct& h) { return h.product == *product; });
        // Inserting may move the elements in memory, so the iterator that insert returns replaces
        // the old one. New products go to the end, which keeps them in the order first met.
        if (found == held.end())
            found = held.insert(held.end(), HeldProduct{*product, 0, 0});
        found->pieces += pieces;
        // Counts lines, not pieces: lines of 5 and 3 make 8 pieces in 2 holdings.
        ++found->holdings;
    }
    return held;
}

std::vector<Lot> lots_of(const RecordList& items, const Product& product, const DailyArchive& archive,
                         const std::string& display_currency, const ExchangeRates& rates)
{
    std::vector<Lot> lots;
    for (size_t index = 0; index < items.size(); ++index) {
        const JsonValue& item = items[index];
        const std::int64_t pieces = pieces_held(item);
        // An item without a product compares unequal to any product and is passed over here too.
        // Refusing fewer than 1 piece also keeps the division below from dividing by zero.
        if (pieces < 1 || product_of(item) != product)
            continue;
        Lot lot;
        lot.index = index;
        lot.pieces = pieces;
        lot.purchase_date = text_of(item, fields::purchase_date);
        // A share of one piece spreads the dealer fee as well: 10 pieces at 30 with a fee of 15
        // cost 315, or 31.5 each.
        lot.cost_per_piece =
            purchase_cost(item, 1.0 / static_cast<double>(pieces), archive, display_currency, rates);
        const JsonValue* exempt = item.find("tax_exempt");
        // Only a stored true exempts the lot; a missing field, a number or a text does not.
        lot.exempt = exempt && exempt->is_bool() && exempt->as_bool();
        lots.push_back(std::move(lot));
    }
    return lots;
}

// Splits a fee by piece count: 10 over 3 and 1 pieces gives 7.5 and 2.5. The last share is
// whatever is left over instead of its own quotient, so rounding does not build up into a
// difference from the fee. Without any pieces the shares stay 0.
std::vector<double> fee_shares(double fee, const std::vector<std::int64_t>& pieces)
{
    std::vector<double> shares(pieces.size(), 0.0);
    const std::int64_t total = std::accumulate(pieces.begin(), pieces.end(), std::int64_t{0});
    if (pieces.empty() || total <= 0)
        return shares;
    double given = 0;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        shares[i] = fee * static_cast<double>(pieces[i]) / static_cast<double>(total);
        given += shares[i];
    }
    shares.back() = fee - given;
    return shares;
}

namespace {

// The lots in the order a method takes them.
std::vector<size_t> order_taken(const std::vector<Lot>& lots, CostMethod method)
{
    // Sorts positions in lots, not the lots themselves. Average cost is taken oldest first, like
    // first in, first out: that method changes what a piece costs, not which pieces go. Stable
    // sorting leaves ties in collection order.
    std::vector<size_t> order(lots.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (method == CostMethod::HighestCostFirst) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return lots[a].cost_per_piece.amount > lots[b].cost_per_piece.amount;
        });
    } else if (method != CostMethod::ChosenByHand) {
        // A purchase without a day is taken last: it cannot be the first in.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const std::string& da = lots[a].purchase_date;
            const std::string& db = lots[b].purchase_date;
            // When just one of the two has no day, the one with a day goes first.
            if (da.empty() != db.empty())
                return db.empty();
            return da < db;
        });
    }
    return order;
}

}  // namespace

DisposalPlan plan_disposal(const std::vector<Lot>& lots, std::int64_t pieces, double price, double fee,
                           CostMethod method, const std::vector<std::int64_t>& by_hand)
{
    DisposalPlan plan;
    plan.method = method;
    const std::int64_t held =
        std::accumulate(lots.begin(), lots.end(), std::int64_t{0}, [](std::int64_t n, const Lot& l) { return n + l.pieces; });
    // On an error the plan comes back without takes, so error has to be looked at before the
    // figures are used.
    if (pieces < 1 || pieces > held) {
        plan.error = "Pieces to sell: from 1 to the " + std::to_string(held) + " held";
        return plan;
    }
    // The average is weighted by pieces and covers all the lots, also those the sale leaves alone:
    // 10 pieces at 30 and 5 at 60 average 600 / 15 = 40, not 45.
    double pooled = 0;
    for (const Lot& lot : lots)
        pooled += lot.cost_per_piece.amount * static_cast<double>(lot.pieces);
    plan.average_cost = held > 0 ? pooled / static_cast<double>(held) : 0;

    std::vector<std::pair<size_t, std::int64_t>> taken;  // lot, pieces
    if (method == CostMethod::ChosenByHand) {
        // The numbers chosen by hand match the lots by position, so the two lists must be equally
        // long before they are indexed together.
        if (by_hand.size() != lots.size()) {
            plan.error = "Pieces by hand: one number per holding";
            return plan;
        }
        std::int64_t chosen = 0;
        for (size_t l = 0; l < lots.size(); ++l) {
            if (by_hand[l] < 0 || by_hand[l] > lots[l].pieces) {
                plan.error = "Pieces by hand: from 0 to the " + std::to_string(lots[l].pieces) + " of holding #" +
                             std::to_string(lots[l].index + 1);
                return plan;
            }
            chosen += by_hand[l];
            // Lots with 0 chosen are left out, so they get no take and no share of the fee.
            if (by_hand[l] > 0)
                taken.emplace_back(l, by_hand[l]);
        }
        if (chosen != pieces) {
            plan.error = "Pieces by hand: " + std::to_string(chosen) + " chosen of the " + std::to_string(pieces) +
                         " to sell";
            return plan;
        }
    } else {
        std::int64_t left = pieces;
        // Empties one lot before going to the next: selling 7 from lots of 5 and 4 takes 5 and
        // then 2. The check against held above makes sure the lots suffice.
        for (size_t l : order_taken(lots, method)) {
            if (left == 0)
                break;
            const std::int64_t n = std::min(left, lots[l].pieces);
            taken.emplace_back(l, n);
            left -= n;
        }
    }
    std::vector<std::int64_t> counts;
    for (const auto& [lot, n] : taken)
        counts.push_back(n);
    // counts follows the order of taken, so fees[t] belongs to taken[t].
    const std::vector<double> fees = fee_shares(fee, counts);
    for (size_t t = 0; t < taken.size(); ++t) {
        const Lot& lot = lots[taken[t].first];
        Take take;
        take.index = lot.index;
        take.pieces = taken[t].second;
        const double each = method == CostMethod::AverageCost ? plan.average_cost : lot.cost_per_piece.amount;
        take.cost = each * static_cast<double>(take.pieces);
        take.proceeds = price * static_cast<double>(take.pieces);
        take.fee = fees[t];
        // The average rests on the whole pool, so one estimated lot marks it as estimated even if
        // none of its pieces are sold.
        take.estimated = method == CostMethod::AverageCost
                             ? std::any_of(lots.begin(), lots.end(), [](const Lot& l) { return l.cost_per_piece.estimated; })
                             : lot.cost_per_piece.estimated;
        // The plan's totals are summed from the takes, so that the parts and the whole agree.
        plan.cost += take.cost;
        plan.proceeds += take.proceeds;
        plan.fee += take.fee;
        plan.takes.push_back(take);
    }
    return plan;
}

}  // namespace velmora
