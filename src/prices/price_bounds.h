// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>

#include "prices/currency.h"

namespace velmora {

// Where no market has been or will plausibly go, in US dollars: per troy
// ounce, copper per pound. A value outside is a broken or hostile answer,
// whatever a source or a file says, and is never recorded nor measured by.
struct PriceRange {
    double low;
    double high;
};
inline constexpr std::array<PriceRange, 5> kMetalRanges = {
    PriceRange{100, 100000}, PriceRange{1, 2000}, PriceRange{50, 50000}, PriceRange{50, 50000}, PriceRange{0.1, 100}};

// A rate is believed within this factor of the built-in table either way.
inline constexpr double kRateFactor = 5.0;

bool metal_price_in_range(size_t metal, double usd);
// Units of a currency per US dollar; USD itself is 1 and a code the table
// lacks has no range to meet but a positive, finite value.
bool rate_in_range(const std::string& code, double rate);
PriceRange rate_range(const std::string& code);

// "1e+308 USD/oz is outside 100 to 100000"; "NZD 1.8e+300 per dollar is
// outside 0.33 to 8.25": what the status line says of a value left out.
std::string metal_out_of_range_text(size_t metal, double usd);
std::string rate_out_of_range_text(const std::string& code, double rate);

// The first rate of a table that is out of its range, said as above.
std::optional<std::string> rates_out_of_range(const ExchangeRates& rates);

// A close of the daily archive: a metal's against its range, a rate's
// ("NZD=X") against its currency's.
bool archive_close_in_range(const std::string& symbol, double close);

}  // namespace velmora
