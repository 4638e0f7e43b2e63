// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/tax_year_report.h"

#include <csv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "json/number_text.h"
#include "ledger/realised_gains.h"
#include "records/item_fields.h"
#include "records/record_fields.h"
#include "records/sale_record.h"

namespace velmora {
namespace {

// A field as a CSV cell: quoted when it must be; a text a spreadsheet would
// run as a formula is begun with a ' (a name comes from the user's files).
std::string cell(const std::string& text, bool is_text)
{
    std::string safe = text;
    // Only text cells are guarded: a loss such as -12.50 comes with is_text false and stays a
    // number for the spreadsheet.
    if (is_text && !safe.empty() && std::string("=+-@\t\r").find(safe[0]) != std::string::npos)
        safe.insert(safe.begin(), '\'');
    // Room for the worst case, every character a quote that is doubled, plus the two outer quotes:
    // ab"c has 4 characters, gets 10 bytes and uses 7 as "ab""c". The length csv_write returns
    // trims the rest.
    std::string quoted(safe.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), safe.data(), safe.size()));
    return quoted;
}

}  // namespace

std::int64_t TaxReportDisposal::pieces() const
{
    std::int64_t n = 0;
    for (const TaxReportPurchase& p : purchases)
        n += p.pieces;
    return n;
}

// The set drops repeated years and sorts them upwards; reading it backwards gives the newest
// first. A record from which sold_pieces gets nothing adds no year.
std::vector<int> tax_years_with_sales(const RecordList& sales, const TaxRules& rules)
{
    std::set<int> years;
    for (const JsonValue& sale : sales)
        if (const auto sold = sold_pieces(sale))
            years.insert(tax_year_of(sold->sale_date, rules.start));
    return {years.rbegin(), years.rend()};
}

// Keeps the figures of sale_figures that fall in the year, converts price and fee at the sale
// day's rate, adds each gain to one of six totals and gathers figures with the same disposal id.
// Disposals stand in the order sale_figures first gives them; nothing is sorted here.
TaxYearReport tax_year_report(const RecordList& sales, const DailyArchive& archive, const std::string& currency,
                              const ExchangeRates& rates, const TaxRules& rules, int year,
                              const std::string& rate_basis)
{
    TaxYearReport report;
    report.label = tax_year_label(year, rules.start);
    report.period = tax_year_first_day(year, rules.start) + " to " + tax_year_last_day(year, rules.start);
    report.currency = currency;
    // The default method and the holding period are read from rules, so the text follows them: a
    // long_term_days of 365 prints as held more than 365 days.
    report.basis = {
        "Amounts in " + currency + ". Cost as paid: each purchase's price and its share of the dealer fee, at the "
        "exchange rate of its purchase day; proceeds and sale fees at the rate of the sale day, from the daily "
        "prices (≈: estimated at the current rates, " + rate_basis + ", where the daily prices have no rate for the day).",
        "Cost method: as each sale by product names it; a sale that names none: " +
            std::string(cost_method_label(rules.default_method)) + ". Average cost counts every piece at the "
            "product's average cost as paid, over all its purchases held when it was sold.",
        "Long-term: pieces held more than " + std::to_string(rules.long_term_days) +
            " days. Exempt: holdings marked exempt from capital gains tax, in the exempt totals only.",
    };
    std::map<std::int64_t, size_t> disposal_at;  // disposal id → its place in the report
    for (const SaleFigures& f : sale_figures(sales, archive, currency, rates)) {
        if (tax_year_of(f.sale_date, rules.start) != year)
            continue;
        // record is an index into the list given to sale_figures, so both must use the same
        // unchanged list.
        const JsonValue& sale = sales[f.record];
        const double price = number_of(sale, fields::sale_price).as_double();
        const double fee = number_of(sale, fields::sale_fee).as_double();
        const std::string sold_in(sale.find(fields::sale_currency)->as_text());
        TaxReportPurchase used;
        used.bought = f.bought;
        used.pieces = f.pieces;
        used.cost = f.cost.amount;
        // The sale price is per piece: 3 pieces at 100 are 300 gross, and with a fee of 6 and a
        // cost of 240 in the same currency the gain is 54.
        const DatedAmount gross =
            in_display_on(price * static_cast<double>(f.pieces), sold_in, f.sale_date, archive, currency, rates);
        const DatedAmount fee_in = in_display_on(fee, sold_in, f.sale_date, archive, currency, rates);
        used.proceeds = gross.amount;
        used.fee = fee_in.amount;
        used.days_held = f.days_held;
        // Unknown days held count as short-term; the rule is asked only when there is a number.
        used.long_term = f.days_held && long_term(*f.days_held, rules);
        used.exempt = f.exempt;
        used.estimated = f.cost.estimated || gross.estimated || fee_in.estimated;
        report.estimated = report.estimated || used.estimated;

        const double gain = used.gain();
        // Picks the one total this purchase adds to. Exempt is tested first, so an exempt holding
        // never reaches the short or long totals. A gain of exactly 0 goes with the gains, and a
        // loss of 40 lowers its loss total by 40.
        double& total = used.exempt ? (gain >= 0 ? report.totals.exempt_gains : report.totals.exempt_losses)
                        : used.long_term ? (gain >= 0 ? report.totals.long_gains : report.totals.long_losses)
                                         : (gain >= 0 ? report.totals.short_gains : report.totals.short_losses);
        total += gain;

        // A key that cost_method_of_key doesn't recognise is shown as the rules' default method,
        // marked as such.
        const auto named = cost_method_of_key(f.method);
        const std::string method = named ? cost_method_label(*named)
                                         : std::string(cost_method_label(rules.default_method)) + " (by default)";
        // Ids 7, none, 7 give two disposals, the first with two purchases; its date, product and
        // method are those of the first figure. A figure without an id gets an entry of its own.
        // The map holds positions and not pointers because a growing vector may move its elements.
        if (f.disposal) {
            if (const auto found = disposal_at.find(*f.disposal); found != disposal_at.end()) {
                report.disposals[found->second].purchases.push_back(used);
                continue;
            }
            disposal_at[*f.disposal] = report.disposals.size();
        }
        report.disposals.push_back({f.sale_date, f.item, method, {used}});
    }
    return report;
}

std::string tax_year_csv(const TaxYearReport& report)
{
    // Nothing ties these headings to the cells of the rows below, so a column must be added to
    // both at the same place.
    const std::vector<std::string> headings = {
        "Tax Year", "Sale Date", "Product", "Method", "Bought", "Pieces", "Cost as Paid (" + report.currency + ")",
        "Proceeds (" + report.currency + ")", "Sale Fee (" + report.currency + ")", "Gain (" + report.currency + ")",
        "Days Held", "Term", "Exempt", "Estimated Rate"};
    std::string out;
    const auto row = [&out](const std::vector<std::pair<std::string, bool>>& cells) {
        for (size_t c = 0; c < cells.size(); ++c)
            out += (c ? "," : "") + cell(cells[c].first, cells[c].second);
        out += "\r\n";
    };
    std::vector<std::pair<std::string, bool>> heading_cells;
    for (const std::string& h : headings)
        heading_cells.emplace_back(h, true);
    row(heading_cells);
    // Date, product and method are repeated for each purchase, so every row can be read or sorted
    // alone. A report without disposals gives the heading row only.
    for (const TaxReportDisposal& d : report.disposals)
        for (const TaxReportPurchase& p : d.purchases)
            row({{report.label, false},
                 {d.date, false},
                 {d.product, true},
                 {d.method, true},
                 {p.bought, false},
                 {std::to_string(p.pieces), false},
                 {two_decimal(p.cost), false},
                 {two_decimal(p.proceeds), false},
                 {two_decimal(p.fee), false},
                 {two_decimal(p.gain()), false},
                 {p.days_held ? std::to_string(*p.days_held) : "", false},
                 {p.long_term ? "Long" : "Short", false},
                 {p.exempt ? "Exempt" : "", false},
                 {p.estimated ? "≈" : "", false}});
    return out;
}

}  // namespace velmora
