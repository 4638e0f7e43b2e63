// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/holding_returns.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "prices/currency.h"
#include "prices/metal_prices.h"
#include "prices/valuation.h"
#include "records/item_fields.h"
#include "files/local_time.h"
#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Prices a holding's purchase against the daily archive and, separately, turns dated cash flows
// into a yearly rate. The lookups by day share one binary search over a series, so a close and the
// day reported for it come from the same entry. The purchase figures build on those lookups: the
// metal's close and the currency's rate are both taken for the purchase day, and the premium is
// only a reduction of that pair. The yearly rate uses no archive, just the flows passed in.
// Nothing here keeps state between calls, and input that cannot be used comes back as an empty
// optional.
constexpr int kShortestPeriodDays = 30;
constexpr double kDaysPerYear = 365.25;

}  // namespace

namespace {

// The day's entry of the series, or the last one before it; none outside its days.
const std::pair<std::string, double>* entry_on(const DailyArchive& archive, const std::string& symbol,
                                               const std::string& day)
{
    const DailySeries* series = archive.of(symbol);
    if (!series || series->days.empty() || day < series->days.front().first || day > series->days.back().first)
        return nullptr;
    // Finds the first entry later than the day, so the one before it is the answer: with entries
    // for 2024-03-01 and 2024-03-04, the day 2024-03-03 gives the first. The check above rules out
    // a day before the series, so there is always an entry to step back to. Both rely on the days
    // being sorted oldest first, as text.
    auto after = std::upper_bound(series->days.begin(), series->days.end(), day,
                                  [](const std::string& d, const auto& entry) { return d < entry.first; });
    // Points into the series itself, so it holds only while the series is left unchanged.
    return &*std::prev(after);
}

}  // namespace

std::optional<double> close_on(const DailyArchive& archive, const std::string& symbol, const std::string& day)
{
    const auto* entry = entry_on(archive, symbol, day);
    return entry ? std::optional<double>(entry->second) : std::nullopt;
}

std::optional<std::string> close_day_on(const DailyArchive& archive, const std::string& symbol, const std::string& day)
{
    const auto* entry = entry_on(archive, symbol, day);
    return entry ? std::optional<std::string>(entry->first) : std::nullopt;
}

std::optional<double> rate_on(const DailyArchive& archive, const std::string& code, const std::string& day)
{
    // The dollar is answered without the archive, so it has a rate even on days no series covers.
    return code == "USD" ? std::optional<double>(1.0) : close_on(archive, code + "=X", day);
}

std::optional<PaidAndMelt> paid_and_melt(const JsonValue& item, const DailyArchive& archive)
{
    const JsonValue* bought = item.find(fields::purchase_date);
    if (!bought || !bought->is_text() || !is_calendar_date(bought->as_text()))
        return std::nullopt;
    const std::string day(bought->as_text());
    const ItemValuation v = value_basis(item);
    if (!v.complete || !v.metal)
        return std::nullopt;
    // The archive's symbols are indexed by the enum's value, so their order must follow Metal.
    const auto metal_close = close_on(archive, kArchiveSymbols[static_cast<size_t>(*v.metal)], day);
    if (!metal_close)
        return std::nullopt;
    // A currency of no known code counts as US dollars, as convert_currency counts it.
    const std::string currency = purchase_currency_of(item, "USD");
    const bool known = std::find(kCurrencyCodes.begin(), kCurrencyCodes.end(), currency) != kCurrencyCodes.end();
    // Two absences are kept apart: an unknown code gets 1.0, while a known code without a rate for
    // that day stays empty and ends the calculation below.
    const auto rate = known ? rate_on(archive, currency, day) : std::optional<double>(1.0);
    if (!rate)
        return std::nullopt;
    // The fee is added once, after the multiplication: 3 pieces at 2000 with a fee of 25 make
    // 6025. Rates are units per dollar, so the amount is then divided: 6025 NZD at 1.65 is about
    // 3651.52 dollars.
    const Number line = number_of(item, fields::purchase_price) * v.quantity + Number::of_real(purchase_fee_of(item));
    // As convert_currency to US dollars at the day's rate.
    const double paid = currency == "USD" ? line.as_double() : line.as_double() / *rate;
    MetalPrices that_day;
    // Each slot gets the same close, so the result does not depend on which one metal_value reads.
    that_day.prices.fill(Number::of_real(*metal_close));
    const double melt = metal_value(v.pure_grams, *v.metal, that_day);
    // Written as a negation so that a NaN melt is refused too; melt is the divisor in premium().
    if (!(melt > 0) || !std::isfinite(paid))
        return std::nullopt;
    return PaidAndMelt{paid, melt};
}

std::optional<double> premium_paid(const JsonValue& item, const DailyArchive& archive)
{
    const auto both = paid_and_melt(item, archive);
    return both ? std::optional<double>(both->premium()) : std::nullopt;
}

// Refuses short or one-sided flows first, then solves a payment followed by one value directly and
// other sets by bisection on the rate.
std::optional<double> annual_return(const std::vector<CashFlow>& flows)
{
    if (flows.empty())
        return std::nullopt;
    // The flows may come in any order; only their earliest and latest days are needed here.
    const auto [first, last] = std::minmax_element(flows.begin(), flows.end(),
                                                   [](const CashFlow& a, const CashFlow& b) { return a.first < b.first; });
    const std::string end = last->first;
    const long span = days_between(first->first, end);
    // A short span blows up when stretched to a year: 2 % gained in 10 days would read as about
    // 106 %. Exactly 30 days is accepted.
    if (span < kShortestPeriodDays)
        return std::nullopt;
    const bool paid = std::any_of(flows.begin(), flows.end(), [](const CashFlow& f) { return f.second < 0; });
    const bool received = std::any_of(flows.begin(), flows.end(), [](const CashFlow& f) { return f.second > 0; });
    if (!paid || !received)
        return std::nullopt;
    // One payment and one value: the rate follows at once.
    if (flows.size() == 2 && first->second < 0 && last->second > 0) {
        // For 1000 paid and 1464.10 held 1461 days later, the exponent is 365.25 / 1461 = 0.25 and
        // the rate 0.10.
        const double rate = std::pow(last->second / -first->second, kDaysPerYear / static_cast<double>(span)) - 1.0;
        return std::isfinite(rate) ? std::optional<double>(rate) : std::nullopt;
    }
    // Flows of one day are one flow; each is grown over its years to the last day.
    std::map<std::string, double> by_day;
    for (const auto& [day, amount] : flows)
        by_day[day] += amount;
    std::vector<std::pair<double, double>> years_and_amounts;
    years_and_amounts.reserve(by_day.size());
    // Flows of the last day get zero years and so count at face value whatever the rate.
    for (const auto& [day, amount] : by_day)
        years_and_amounts.emplace_back(static_cast<double>(days_between(day, end)) / kDaysPerYear, amount);
    // The sum falls as the rate rises when money was paid before it came
    // back, so bisection finds it.
    auto grown = [&](double rate) {
        double sum = 0;
        for (const auto& [years, amount] : years_and_amounts)
            sum += amount * std::pow(1.0 + rate, years);
        return sum;
    };
    // The lower end stays just above -1 so that 1 + rate is positive. The upper end starts at 100
    // % and doubles while the sum is still positive, ending at 1048576 at the latest.
    double low = -0.999999, high = 1.0;
    while (grown(high) > 0 && high < 1e6)
        high *= 2;
    double at_low = grown(low);
    const double at_high = grown(high);
    // Bisection needs a sign change between the ends; a sum of exactly zero counts with the
    // negative ones.
    if (!std::isfinite(at_low) || !std::isfinite(at_high) || (at_low > 0) == (at_high > 0))
        return std::nullopt;
    // Halved until the rate is known far finer than the tenth of a percent shown.
    for (int step = 0; step < 200 && high - low > 1e-12 * std::max(1.0, std::fabs(low)); ++step) {
        const double middle = (low + high) / 2;
        const double at_middle = grown(middle);
        // The middle replaces the end whose sign it shares, so the change of sign stays between
        // low and high. Only signs are compared, so it also works when the sum rises with the
        // rate.
        if ((at_middle > 0) == (at_low > 0)) {
            low = middle;
            at_low = at_middle;
        } else {
            high = middle;
        }
    }
    return (low + high) / 2;
}

}  // namespace velmora
