// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/holding_cost.h"

#include "prices/holding_returns.h"
#include "prices/valuation.h"
#include "ledger/worth_by_day.h"
#include "records/item_fields.h"
#include "files/local_time.h"
#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {

// Turns recorded amounts into the display currency and notes whether the rate used was really that
// day's. purchase_cost works out what a line cost from its record and passes it to in_display_on
// with the day first owned, so the estimated flag and rate_from travel with the figure.
// newest_prices stands apart: it puts the archive's last close in place of the live price where
// there is one, at the rates the caller gives.
DatedAmount in_display_on(double amount, const std::string& currency, const std::string& day,
                          const DailyArchive& archive, const std::string& display_currency,
                          const ExchangeRates& current)
{
    DatedAmount result{amount, false, day, {}};
    if (currency == display_currency)
        return result;
    // Units per US dollar on the day; a code missing from the current table
    // counts as US dollars, as convert_currency counts it.
    double that_day[2] = {1.0, 1.0};
    const std::string* codes[2] = {&currency, &display_currency};
    for (size_t i = 0; i < 2; ++i) {
        const std::string& code = *codes[i];
        if (!current.contains(code))
            continue;
        const auto rate = day.empty() ? std::nullopt : rate_on(archive, code, day);
        // One missing rate gives up the day's rates for both currencies: a dated rate against a
        // current one would make a ratio that held on no day.
        if (!rate) {
            result.amount = convert_currency(current, Number::of_real(amount), currency, display_currency).as_double();
            result.estimated = true;
            return result;
        }
        that_day[i] = *rate;
        // A long hole in the rate series is bridged, but not silently.
        if (const auto from = code == "USD" ? std::nullopt : close_day_on(archive, code + "=X", day);
            from && days_between(*from, day) > kMaxRateGapDays && (result.rate_from.empty() || *from < result.rate_from)) {
            // When both rates are old, the older of the two days is the one kept.
            result.estimated = true;
            result.rate_from = *from;
        }
    }
    // Through US dollars: 100 in a currency at 0.8 per dollar, shown in one at 1.6, is 100 / 0.8 *
    // 1.6 = 200.
    result.amount = amount / that_day[0] * that_day[1];
    return result;
}

DatedAmount purchase_cost(const JsonValue& item, double share, const DailyArchive& archive,
                          const std::string& display_currency, const ExchangeRates& current)
{
    // The fee belongs to the line, not to a piece, so the share splits it too: 4 pieces at 50 with
    // a fee of 20 make 220, and a share of 0.25 costs 55.
    const double line = (number_of(item, fields::purchase_price) * item_quantity(item)).as_double() + purchase_fee_of(item);
    return in_display_on(line * share, purchase_currency_of(item, display_currency), first_owned_day(item), archive,
                         display_currency, current);
}

MetalPrices newest_prices(const DailyArchive& archive, const MetalPrices& live, const std::string& display_currency,
                          const ExchangeRates& rates)
{
    MetalPrices prices = live;
    for (size_t m = 0; m < kMetals.size(); ++m) {
        const DailySeries* closes = archive.of(kArchiveSymbols[m]);
        if (!closes || closes->days.empty())
            continue;
        prices.prices[m] =
            convert_currency(rates, Number::of_real(closes->days.back().second), "USD", display_currency);
    }
    return prices;
}

}  // namespace velmora
