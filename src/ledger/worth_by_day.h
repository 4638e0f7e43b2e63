// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "prices/currency.h"
#include "prices/valuation.h"
#include "records/daily_archive.h"

namespace velmora {

// What the collection was worth on one trading day, in the display currency.
struct DayWorth {
    std::string day;
    double value = 0.0;  // metal at the day's closes, collectibles at their market value or cost, at the day's rates
    double cost = 0.0;   // what the holdings owned that day cost, at the day's rates
};

// The first day a holding is owned: its purchase_date when that is a date,
// "" (no known day) when it is some other text, else the date of its
// date_added, else "".
std::string first_owned_day(const JsonValue& item);

// Each trading day of the archive's metal series on which anything is owned.
// A holding counts from the first day it is owned (first_owned_day; from the
// first day when it has none) and pieces sold count until their sale date
// (the day before it is their last). The value is the metal at each day's
// closes and collectibles at their market value where given, else their
// price, at each day's rates; the cost is
// what each holding owned that day cost at the rates of its purchase day
// (purchase_cost), so it moves only when something is bought or sold. A day
// without a close of a symbol takes that symbol's last close; a day before a
// needed series begins is left out. Records the table shows as incomplete
// count nowhere. Purchases and sales are sorted once and the days swept, so
// the time grows with items plus days, not their product. A holding whose
// weight or cost is not a finite number counts nowhere either; left_out,
// when given, is told how many there were.
struct WorthInputs {
    const RecordList& items;
    const RecordList& sales;
    const DailyArchive& archive;
    const std::string& display_currency;
    const ExchangeRates& current;  // for a purchase day the archive has no rate of
    // Each holding's purchase_cost when already worked out, by its place in items.
    const std::vector<double>* item_costs = nullptr;
    MarketRule rule = MarketRule::collectibles_only;  // a metal holding with a market value counts at it
};
std::vector<DayWorth> worth_by_day(const WorthInputs& in, size_t* left_out = nullptr);

}  // namespace velmora
