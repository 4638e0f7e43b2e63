// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/realised_gains.h"

#include <algorithm>
#include <cmath>

#include "prices/valuation.h"
#include "ledger/sale_checks.h"
#include "ledger/worth_by_day.h"
#include "records/item_fields.h"
#include "files/local_time.h"
#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {

// Turns recorded sales into gains in the display currency. sale_figures sends each record through
// sold_pieces, which lets by only those sale_problem has nothing against; that is why the fields
// it checked can be read afterwards without null tests. Proceeds and cost are converted
// separately, and realised_total adds up the differences. first_anniversary draws the line between
// sales within a year and later ones.
std::string first_anniversary(const std::string& day)
{
    // Expects YYYY-MM-DD; std::stoi throws on an empty year, so the day must be known before the
    // call.
    const std::string year = std::to_string(std::stoi(day.substr(0, 4)) + 1);
    const std::string month_day = day.substr(4) == "-02-29" ? "-02-28" : day.substr(4);
    // Puts back the leading zeros std::to_string drops, so that the result still compares as text:
    // year 0099 becomes 0100.
    return std::string(4 - std::min<size_t>(4, year.size()), '0') + year + month_day;
}

std::optional<SoldPieces> sold_pieces(const JsonValue& sale)
{
    if (sale_problem(sale))
        return std::nullopt;
    const std::int64_t sold = sale.find(fields::quantity)->as_integer();
    const JsonValue* item = sale.find(fields::item);
    // sale_problem has made sure that at least one piece was sold and no more than were held, so
    // the divisor is not zero. Selling 3 of 12 gives a share of 0.25.
    return SoldPieces{item, static_cast<double>(sold) / static_cast<double>(pieces_held(*item)), sold,
                      std::string(sale.find(fields::sale_date)->as_text())};
}

std::vector<SaleFigures> sale_figures(const RecordList& sales, const DailyArchive& archive,
                                      const std::string& display_currency, const ExchangeRates& current)
{
    std::vector<SaleFigures> figures;
    figures.reserve(sales.size());
    for (size_t record = 0; record < sales.size(); ++record) {
        const JsonValue& sale = sales[record];
        const auto sold = sold_pieces(sale);
        if (!sold)
            continue;
        const double price = number_of(sale, fields::sale_price).as_double();
        const double fee = number_of(sale, fields::sale_fee).as_double();
        const std::string sold_in(sale.find(fields::sale_currency)->as_text());
        SaleFigures f;
        // Kept because the sort below moves the figures away from their places in sales.
        f.record = record;
        f.sale_date = sold->sale_date;
        f.item = text_of(*sold->item, fields::name);
        f.metal = value_basis(*sold->item).metal;
        f.pieces = sold->pieces;
        // The fee is taken off once for the whole sale: 3 pieces at 100 with a fee of 5 bring 295.
        f.proceeds = in_display_on(price * static_cast<double>(sold->pieces) - fee, sold_in, f.sale_date, archive,
                                   display_currency, current);
        f.cost = purchase_cost(*sold->item, sold->share, archive, display_currency, current);
        // A sale by product at average cost counts every piece at the pool's cost, in the
        // currency it was recorded in (another display currency takes the sale day's rate).
        const JsonValue* average = sale.find("average_cost");
        const JsonValue* average_in = sale.find("average_cost_currency");
        // Both the amount and its currency must be usable, or the cost from the holding's own
        // purchase stands.
        if (average && average->is_number() && std::isfinite(average->as_double()) && average_in &&
            average_in->is_text())
            f.cost = in_display_on(average->as_double() * static_cast<double>(sold->pieces),
                                   std::string(average_in->as_text()), f.sale_date, archive, display_currency, current);
        f.method = sale.find("cost_method") && sale.find("cost_method")->is_text()
                       ? std::string(sale.find("cost_method")->as_text())
                       : std::string();
        f.disposal = disposal_id_of(sale);
        const JsonValue* exempt = sold->item->find("tax_exempt");
        f.exempt = exempt && exempt->is_bool() && exempt->as_bool();
        f.bought = first_owned_day(*sold->item);
        const std::string bought = first_owned_day(*sold->item);
        // Dates compare as text. A purchase day that is unknown or later than the sale leaves
        // days_held empty and over_a_year false.
        if (!bought.empty() && bought <= f.sale_date) {
            f.days_held = days_between(bought, f.sale_date);
            // The anniversary itself is not yet over a year: bought on 2023-05-10, a sale on
            // 2024-05-10 does not count and one on 2024-05-11 does.
            f.over_a_year = f.sale_date > first_anniversary(bought);
        }
        figures.push_back(std::move(f));
    }
    std::stable_sort(figures.begin(), figures.end(),
                     [](const SaleFigures& a, const SaleFigures& b) { return a.sale_date < b.sale_date; });
    return figures;
}

RealisedTotal realised_total(const std::vector<SaleFigures>& sales)
{
    RealisedTotal total;
    for (const SaleFigures& sale : sales)
        if (std::isfinite(sale.gain())) {
            total.gain += sale.gain();
            ++total.sales;
            total.estimated = total.estimated || sale.proceeds.estimated || sale.cost.estimated;
        }
    return total;
}

}  // namespace velmora
