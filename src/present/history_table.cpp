// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/history_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <optional>

#include "catalogue/grading.h"
#include "ledger/holding_figures.h"
#include "present/grading_lines.h"
#include "prices/valuation.h"
#include "records/item_fields.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "present/portfolio_contents.h"
#include "json/number_text.h"
#include "records/record_fields.h"

namespace velmora {

// Builds the History tab's holdings table and its summary line. history_figures works out rates,
// costs and values once; history_table then sorts the holdings into groups and writes their rows,
// each group's total and the collection's total. Writing a holding's row also adds it to its
// group's sums, so a total can be made only after all rows of its group. holdings_contents turns
// the rows into what the table widget shows, and collection_summary reads the last row's cells.
// Cell positions 0 to 7 follow these column tips throughout.
const std::array<const char*, 8> kHistoryColumnTips = {
    "The holding's name, or the group a total row sums.",
    "The metal the holding's value follows; anything else is valued at its price.",
    "What was paid, price times quantity plus the dealer fee, at the exchange rate of the purchase day (≈: at "
    "today's rate, the archive has no rate for that day).",
    "The fine metal at the newest daily close, or the price of a collectible, at the newest exchange rates.",
    "Value Now less Cost.",
    "How much more than the melt value of its metal on the purchase day was paid, dealer fee included.",
    "Value Now against Cost: a simple return for holdings owned under a year, the money-weighted return per "
    "year (p.a.) for longer ones.",
    "The market value you gave a graded or collectible holding, at the newest exchange rates (⚠: set over three "
    "years ago); — when it has none.",
};

namespace {

constexpr const char* kUnknown = "—";
// One past the last metal, so holdings without a metal get the last slot of the groups array.
constexpr size_t kOtherGroup = kMetalNames.size();

// The running sums behind a total row. The holdings count is taken before any row is written and
// includes holdings whose figures are not finite, so a group made up only of those is still
// listed; the sums leave them out.
struct Group {
    size_t holdings = 0;
    double cost = 0.0;
    double value = 0.0;
    bool estimated = false;
    // Over the holdings with a premium, in the display currency: each one's
    // cost and the melt value that cost bought, so the percentage is of the
    // same money the amounts beside it are in.
    PaidAndMelt bought;
    // Payments are negative, as money going out: purchases of 500 and 300 on one day are stored as
    // -800.
    std::map<std::string, double> paid_by_day;  // the payments of the holdings with a known first day
    double dated_value = 0.0;                   // today's value of those holdings
    double market = 0.0;                        // the market values given, summed
    size_t with_market = 0;                     // holdings that have one
    std::set<std::string> older_rate_days;      // estimated costs taken at these days' rates, not today's
};

std::string market_text(const Group& group, const MoneyFormat& money)
{
    // The count decides, not the sum, so market values adding up to zero still read as an amount
    // and not as a dash.
    return group.with_market > 0 ? money.amount(group.market) : kUnknown;
}

// A percentage that rounds to nothing reads 0.0, never -0.0: a tiny loss
// shows no loss.
std::string signed_percent(double percent, const char* suffix)
{
    const std::string text = signed_one_decimal(percent);
    return (text == "-0.0" || text == "+0.0" ? std::string("0.0") : text) + suffix;
}

std::string percent_text(const std::optional<double>& percent)
{
    return percent ? signed_percent(*percent, "%") : kUnknown;
}

std::string premium_text(const PaidAndMelt& bought)
{
    // Without a positive melt value there is nothing to measure a premium against, so a dash is
    // shown.
    return percent_text(bought.melt > 0 ? std::optional<double>(bought.premium()) : std::nullopt);
}

// A premium worked out from an estimated cost is an estimate too.
std::string marked_premium(const PaidAndMelt& bought, bool estimated)
{
    const std::string text = premium_text(bought);
    return estimated && text != kUnknown ? "≈" + text : text;
}

std::string group_cost_note(const Group& group)
{
    if (!group.estimated)
        return {};
    // With no older rate days noted, every estimated cost in the group was taken at today's rate.
    if (group.older_rate_days.empty())
        return "Some costs are at today's exchange rate: the daily archive has no rate for their purchase day";
    std::string days;
    // The days come from a set, so each is named once and in date order, however many holdings
    // share it.
    for (const std::string& day : group.older_rate_days)
        days += (days.empty() ? "" : ", ") + day;
    return "Some costs are at the exchange rate of an earlier day (" + days +
           ") or today's: the daily archive has no rate for their purchase day";
}

HistoryRow money_row(HistoryRow::Kind kind, std::string name, std::string metal, double cost, bool estimated,
                     double value, const MoneyFormat& money)
{
    HistoryRow row;
    row.kind = kind;
    row.cells[0] = std::move(name);
    row.cells[1] = std::move(metal);
    row.cells[2] = (estimated ? "≈" : "") + money.amount(cost);
    row.cells[3] = money.amount(value);
    row.cells[4] = money.signed_amount(value - cost);
    row.loss = value - cost < 0;
    // NaN, as from infinity less infinity, is not below zero and would pass for a gain, so it is
    // flagged separately.
    row.unknown = std::isnan(value - cost);
    return row;
}

// Rolls a group into the collection. The sums are added, not the percentages, so the collection's
// premium and return are worked out afresh from all the money. The holdings count is not carried
// over, as it only decides whether a group is listed.
void add_totals(const Group& from, Group& to)
{
    to.cost += from.cost;
    to.value += from.value;
    to.estimated = to.estimated || from.estimated;
    to.bought.paid += from.bought.paid;
    to.bought.melt += from.bought.melt;
    for (const auto& [day, amount] : from.paid_by_day)
        to.paid_by_day[day] += amount;
    to.dated_value += from.dated_value;
    to.market += from.market;
    to.with_market += from.with_market;
    to.older_rate_days.insert(from.older_rate_days.begin(), from.older_rate_days.end());
}

HistoryRow total_row(HistoryRow::Kind kind, std::string name, std::string metal, const Group& group,
                     const HistoryInputs& in)
{
    HistoryRow row =
        money_row(kind, std::move(name), std::move(metal), group.cost, group.estimated, group.value, in.money);
    row.cost_note = group_cost_note(group);
    row.cells[5] = marked_premium(group.bought, group.estimated);
    // The return uses only the value of holdings with a payment day. With 100 paid for a dated
    // holding now worth 120, and an undated one worth 500, it is 20%; using the full value would
    // give 520%.
    row.cells[6] = return_text({group.paid_by_day.begin(), group.paid_by_day.end()}, group.dated_value, in.today);
    row.cells[7] = market_text(group, in.money);
    return row;
}

// One holding's row; its figures are added to its group's sums.
HistoryRow holding_row(const HoldingFigures& f, Group& group, const HistoryInputs& in)
{
    HistoryRow row = money_row(HistoryRow::Kind::Holding, text_of(*f.item, fields::name), text_of(*f.item, fields::metal_type),
                               f.cost.amount, f.cost.estimated, f.value, in.money);
    row.cells[7] = kUnknown;
    if (!f.finite) {
        // A weight of "inf" and the like: shown as it is, left out of every sum.
        row.cells[5] = row.cells[6] = kUnknown;
        return row;
    }
    // Asked for in the display currency, so that market values set in different currencies can be
    // summed for the group.
    if (const auto market = market_value(*f.item, value_basis(*f.item).quantity, in.currency, in.rates)) {
        group.market += *market;
        ++group.with_market;
        row.cells[7] = in.money.amount(*market) + (valuation_is_stale(*f.item, in.today)
                                                       ? " ⚠ valued " + grading_of(*f.item).valued_on
                                                       : std::string());
    }
    if (f.at_market)
        row.value_note = kAtMarketNote;
    // Has to come before the cost note, which reads the name note to tell a bad purchase date from
    // a missing one.
    if (auto problem = stored_purchase_date_problem(*f.item)) {
        row.cells[0] = kDateProblemMark + row.cells[0];
        row.name_note = std::move(*problem);
    }
    // The cases are tried in order: a rate from an earlier day, then no usable purchase day,
    // either missing or malformed, and last a valid day for which the archive has no rate.
    if (f.cost.estimated)
        row.cost_note = !f.cost.rate_from.empty()
                            ? "At the exchange rate of " + f.cost.rate_from +
                                  ": the daily archive has no rate in the week before " + f.cost.day
                        : f.cost.day.empty()
                            ? (row.name_note.empty() ? "At today's exchange rate: the holding has no purchase date"
                                                     : "At today's exchange rate: the purchase date is not a day")
                            : "At today's exchange rate: the daily archive has no rate for " + f.cost.day;
    group.cost += f.cost.amount;
    group.value += f.value;
    group.estimated = group.estimated || f.cost.estimated;
    if (f.cost.estimated && !f.cost.rate_from.empty())
        group.older_rate_days.insert(f.cost.rate_from);
    if (f.bought && f.bought->paid > 0) {
        group.bought.paid += f.cost.amount;
        // The melt value is scaled by the same factor as the price paid, which keeps their ratio.
        // With 1000 paid for 800 of melt and a cost of 1100 in the display currency, the melt
        // becomes 880, and both ratios are 1.25.
        group.bought.melt += f.cost.amount * (f.bought->melt / f.bought->paid);
    }
    row.cells[5] = marked_premium(f.bought.value_or(PaidAndMelt{}), f.cost.estimated);
    // A purchase dated after today gets no return and stays out of the dated sums, though its cost
    // and value still count in the totals.
    if (const std::string& first_day = f.cost.day; !first_day.empty() && first_day <= in.today) {
        group.paid_by_day[first_day] -= f.cost.amount;
        group.dated_value += f.value;
        row.cells[6] = holding_return_text(first_day, f.cost.amount, f.value, in.today);
    } else {
        row.cells[6] = kUnknown;
    }
    return row;
}

}  // namespace

std::string holding_return_text(const std::string& first_day, double cost, double value, const std::string& today)
{
    // Written as a negation so that a NaN cost is refused along with zero and negative ones.
    if (!is_calendar_date(today) || !(cost > 0))
        return kUnknown;
    const long days = days_between(first_day, today);
    if (days < kDaysForYearlyReturn)
        return percent_text((value / cost - 1.0) * 100.0);
    // Compounds the growth to a year of 365.25 days: 1000 grown to 1210 over 730 days is about 10%
    // per year, not 21%.
    const double rate = std::pow(value / cost, 365.25 / static_cast<double>(days)) - 1.0;
    // A negative value has no real fractional power and gives NaN, which ends as a dash here.
    return std::isfinite(rate) ? signed_percent(rate * 100.0, "% p.a.") : kUnknown;
}

// Works out the return of several purchases together. The amounts paid must be negative, as the
// groups store them; the value today is added as the one positive flow at the end.
std::string return_text(const std::vector<std::pair<std::string, double>>& paid, double value_today,
                        const std::string& today)
{
    if (paid.empty() || !is_calendar_date(today))
        return kUnknown;
    std::string first = today;
    double cost = 0;
    for (const auto& [day, amount] : paid) {
        first = std::min(first, day);
        // Subtracting negative payments gives a positive cost: -600 and -400 make 1000, and a
        // value of 1100 is then a 10% return.
        cost -= amount;
    }
    // The earliest payment alone decides between a simple and a yearly return, even when most of
    // the money was paid recently.
    if (days_between(first, today) < kDaysForYearlyReturn)
        return cost > 0 ? percent_text((value_today / cost - 1.0) * 100.0) : kUnknown;
    std::vector<CashFlow> flows(paid.begin(), paid.end());
    flows.emplace_back(today, value_today);
    const auto rate = annual_return(flows);
    return rate ? signed_percent(*rate * 100.0, "% p.a.") : kUnknown;
}

std::string collection_summary(const std::vector<HistoryRow>& rows, const HistoryFigures& figures,
                               const MoneyFormat& money, const std::optional<std::string>& close_day)
{
    // The total has to be the last row, which is where history_table puts it; otherwise there is
    // no summary.
    if (rows.empty() || rows.back().kind != HistoryRow::Kind::CollectionTotal)
        return {};
    // The table's own cells are reused, so the line repeats its rounding, masking and ≈ marks
    // exactly.
    const auto& c = rows.back().cells;
    const std::string value_now = close_day ? "value now at the " + *close_day + " close " : "value now ";
    std::string line = "Collection total: cost " + c[2] + " | " + value_now + c[3] + " | gain/loss " + c[4] +
                       " | return " + c[6];
    const RealisedTotal realised = realised_total(figures.sales);
    // Without counted sales the total gain would only repeat the gain already given, so the line
    // ends here.
    if (realised.sales == 0)
        return line;
    const HoldingsTotal held = total_of(figures.holdings);
    const auto approx = [](bool estimated) { return std::string(estimated ? "≈" : ""); };
    // Total gain joins what is still held with what was sold: a value of 1200, a cost of 1000 and
    // 50 realised make 250. It is marked ≈ if either side is estimated.
    return line + " | realised " + approx(realised.estimated) + money.signed_amount(realised.gain) + " | total gain " +
           approx(realised.estimated || held.estimated) + money.signed_amount(held.value - held.cost + realised.gain);
}

TableContents holdings_contents(std::vector<HistoryRow> rows)
{
    TableContents table;
    table.columns.assign(kHistoryColumns.begin(), kHistoryColumns.end());
    table.tips.assign(kHistoryColumnTips.begin(), kHistoryColumnTips.end());
    table.name_columns = 2;
    table.rows.reserve(rows.size());
    for (HistoryRow& row : rows) {
        TableRow shown;
        shown.total = row.kind != HistoryRow::Kind::Holding;
        shown.cells = std::move(row.cells);
        if (!row.cost_note.empty() || !row.name_note.empty() || !row.value_note.empty()) {
            // Notes stand at their column's position: name, a blank for the metal, cost, value.
            shown.notes = {std::move(row.name_note), "", std::move(row.cost_note), std::move(row.value_note)};
            // Trailing blanks are dropped. The loop must stop before the list runs out, because
            // the condition above guarantees one note with text.
            while (shown.notes.back().empty())
                shown.notes.pop_back();
        }
        // The gain column is coloured only when the gain is known; a gain of exactly zero takes
        // the positive tone.
        if (!row.unknown)
            shown.set_tone(4, row.loss ? -1.0 : 1.0);
        table.rows.push_back(std::move(shown));
    }
    return table;
}

HistoryFigures history_figures(const HistoryInputs& in)
{
    HistoryFigures figures;
    // Comes first, because the holdings and the sales below are worked out with its rates.
    figures.now = valued_now(in.archive, in.live, in.currency, {in.rates, in.rates_date, {}});
    figures.holdings = holding_figures(in.items, in.archive, figures.now, in.currency, in.rule);
    figures.sales = sale_figures(in.sales, in.archive, in.currency, figures.now.rates);
    figures.uncounted = uncounted_sales(in.sales);
    figures.item_costs.assign(in.items.size(), std::numeric_limits<double>::quiet_NaN());
    for (const HoldingFigures& f : figures.holdings)
        figures.item_costs[static_cast<size_t>(f.item - in.items.data())] = f.cost.amount;
    return figures;
}

std::vector<HistoryRow> history_table(const HistoryInputs& in) { return history_table(in, history_figures(in)); }

std::vector<HistoryRow> history_table(const HistoryInputs& in, const HistoryFigures& all)
{
    const std::vector<HoldingFigures>& figures = all.holdings;
    std::array<Group, kOtherGroup + 1> groups;
    auto group_of = [](const HoldingFigures& f) { return f.metal ? static_cast<size_t>(*f.metal) : kOtherGroup; };
    // Counted ahead of the rows, so that groups without holdings can be skipped with no total row.
    for (const HoldingFigures& f : figures)
        ++groups[group_of(f)].holdings;

    // Group by group, each holding's row in collection order, then the group's total.
    std::vector<HistoryRow> rows;
    // The most rows there can be: one per holding, one total per group and one for the collection.
    rows.reserve(figures.size() + groups.size() + 1);
    Group collection;
    for (size_t g = 0; g < groups.size(); ++g) {
        Group& group = groups[g];
        if (group.holdings == 0)
            continue;
        // Goes through all holdings again for each group, which keeps them in collection order
        // without sorting.
        for (const HoldingFigures& f : figures)
            if (group_of(f) == g)
                rows.push_back(holding_row(f, group, in));
        const std::string name = g == kOtherGroup ? "Collectible" : kMetalNames[g];
        rows.push_back(total_row(HistoryRow::Kind::MetalTotal, name + " total", name, group, in));
        add_totals(group, collection);
    }
    // No holdings means no rows at all, not a total of zero.
    if (!rows.empty())
        rows.push_back(total_row(HistoryRow::Kind::CollectionTotal, "Collection total", "", collection, in));
    return rows;
}

}  // namespace velmora
