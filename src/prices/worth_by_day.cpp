// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/worth_by_day.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "prices/currency.h"
#include "prices/valuation.h"
#include "store/item_fields.h"
#include "store/local_time.h"

namespace velmora {
namespace {

// Builds a day-by-day series of what a collection was worth and had cost. holdings_of() reduces
// the records to Holdings sorted by first owned day; worth_by_day() then walks the archive's days
// once, adding each holding to running sums when its day comes and pricing the sums at the closes
// carried to that day. Days are compared as text, so they must be written in a form whose text
// order is time order.
struct Holding {
    std::string from;                // the first day it is owned ("" = always)
    std::optional<Metal> metal;      // none: worth its cost
    double pure_grams = 0.0;
    std::string currency;            // of its cost
    double cost = 0.0;               // purchase price times quantity, in that currency
};

}  // namespace

// A purchase date that is missing or not a real date falls through to the day the record was
// added. The empty result sorts before every day, so such a holding counts from the start.
std::string first_owned_day(const JsonValue& item)
{
    const JsonValue* bought = item.find("purchase_date");
    if (bought && bought->is_text() && is_calendar_date(bought->as_text()))
        return bought->as_text();
    const JsonValue* added = item.find("date_added");
    if (added && added->is_text()) {
        if (auto day = date_of_stamp(added->as_text()); day && is_calendar_date(*day))
            return *day;
    }
    return {};
}

namespace {

std::vector<Holding> holdings_of(const RecordList& items, const std::string& display_currency, size_t& not_finite)
{
    std::vector<Holding> holdings;
    holdings.reserve(items.size());
    for (const JsonValue& item : items) {
        const ItemValuation v = value_basis(item);
        // Records skipped here are not counted in not_finite, which covers only amounts that
        // overflowed.
        if (!v.complete || !item.find("id") || !item.find("name"))
            continue;
        // The cost is worked out again in its own currency, because v.cost is at fallback rates
        // and each day needs its own.
        Holding h{first_owned_day(item), v.metal, v.pure_grams, purchase_currency_of(item, display_currency),
                  (number_of(item, "purchase_price") * v.quantity).as_double()};
        // A single infinite or NaN amount would spoil the running sums for every day from its own
        // on.
        if (!std::isfinite(h.pure_grams) || !std::isfinite(h.cost)) {
            ++not_finite;
            continue;
        }
        holdings.push_back(std::move(h));
    }
    // worth_by_day() stops at the first holding that starts later than the day, so this order is
    // required.
    std::stable_sort(holdings.begin(), holdings.end(), [](const Holding& a, const Holding& b) { return a.from < b.from; });
    return holdings;
}

}  // namespace

std::vector<DayWorth> worth_by_day(const RecordList& items, const DailyArchive& archive,
                                   const std::string& display_currency, size_t* left_out)
{
    size_t not_finite = 0;
    const std::vector<Holding> holdings = holdings_of(items, display_currency, not_finite);
    if (left_out)
        *left_out = not_finite;
    // Only days with a close of some metal get a point; the set sorts them and drops duplicates.
    // Exchange rate series add no days.
    std::set<std::string> days;
    for (size_t m = 0; m < kMetals.size(); ++m)
        if (const DailySeries* series = archive.of(kArchiveSymbols[m]))
            for (const auto& [day, close] : series->days)
                days.insert(day);

    std::vector<CarriedClose> metal_closes;
    for (size_t m = 0; m < kMetals.size(); ++m)
        metal_closes.emplace_back(archive.of(kArchiveSymbols[m]));
    std::map<std::string, CarriedClose> rate_closes;  // by currency code; US dollars need none
    // The rate symbols follow the metals in kArchiveSymbols, and their first three letters serve
    // as the currency code.
    for (size_t s = kMetals.size(); s < kArchiveSymbols.size(); ++s) {
        const std::string symbol = kArchiveSymbols[s];
        rate_closes.emplace(symbol.substr(0, 3), CarriedClose(archive.of(symbol)));
    }

    // Filled by the Metal enum's value but read by position in kMetals, so the two orders have to
    // agree.
    std::array<double, 5> grams{};
    std::map<std::string, double> costs;        // by purchase currency
    std::map<std::string, double> collectibles;  // by purchase currency
    size_t owned = 0;
    std::vector<DayWorth> worth;
    for (const std::string& day : days) {
        // owned only moves forward. A holding bought on a day without closes joins on the next
        // listed day: bought on a Saturday, it may first count on Monday.
        for (; owned < holdings.size() && holdings[owned].from <= day; ++owned) {
            const Holding& h = holdings[owned];
            if (h.metal)
                grams[static_cast<size_t>(*h.metal)] += h.pure_grams;
            else
                collectibles[h.currency] += h.cost;
            costs[h.currency] += h.cost;
        }
        for (CarriedClose& closes : metal_closes)
            closes.advance_to(day);
        for (auto& [code, closes] : rate_closes)
            closes.advance_to(day);
        if (owned == 0)
            continue;

        // Units of a currency per US dollar on this day; none when its series has not begun.
        ExchangeRates rates{{"USD", 1.0}};
        for (const auto& [code, closes] : rate_closes)
            if (closes.last())
                rates[code] = *closes.last();
        // A currency without an entry in rate_closes counts as known; otherwise one holding in it
        // would suppress every day from then on.
        auto known = [&](const std::string& code) {
            return code == "USD" || rates.contains(code) || !rate_closes.contains(code);
        };
        bool complete = known(display_currency);
        for (const auto& [code, amount] : costs)
            complete = complete && known(code);
        // A metal holds a day back only while some of it is owned. Without silver, a silver series
        // that starts late costs no days.
        for (size_t m = 0; m < grams.size(); ++m)
            complete = complete && (grams[m] == 0.0 || metal_closes[m].last());
        // The day is dropped whole, as a partial sum would look like a fall in worth.
        if (!complete)
            continue;

        auto in_display = [&](double amount, const std::string& code) {
            return convert_currency(rates, Number::of_real(amount), code, display_currency).as_double();
        };
        DayWorth today{day, 0.0, 0.0};
        for (size_t m = 0; m < grams.size(); ++m) {
            if (grams[m] == 0.0)
                continue;
            const double grams_per_unit = kMetals[m] == Metal::Copper ? POUND_GRAMS : TROY_OUNCE_GRAMS;
            // The completeness check above guarantees a close for each metal with grams. 311 g of
            // gold at 2,000 is about 10 ounces, so 20,000 dollars before conversion.
            today.value += in_display(grams[m] / grams_per_unit * *metal_closes[m].last(), "USD");
        }
        // Holdings without a metal enter value and cost with the same amount, so they shift both
        // alike as the rates move and add no gain.
        for (const auto& [code, amount] : collectibles)
            today.value += in_display(amount, code);
        for (const auto& [code, amount] : costs)
            today.cost += in_display(amount, code);
        worth.push_back(std::move(today));
    }
    return worth;
}

}  // namespace velmora
