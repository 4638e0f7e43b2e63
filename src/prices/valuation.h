// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "prices/metal_prices.h"

namespace velmora {

class Settings;

// Which holdings a market value prices: collectibles only (a metal holding
// is worth its fine metal), or any holding that was given one (the Settings
// choice "Value graded coins at their market value").
enum class MarketRule { collectibles_only, wherever_given };

// The rule the Settings tab chose.
MarketRule market_rule_of(const Settings& settings);

struct ItemValuation {
    // False when the record lacks something the valuation needs; it is then
    // valued at 0 and problems says what is missing.
    bool complete = true;
    std::vector<std::string> problems;
    Number quantity = Number::of_integer(1);
    bool quantity_known = true;
    double value = 0.0;
    double cost = 0.0;
    double gain = 0.0;
    // What the value follows: the metal and its pure grams; no metal for a
    // holding worth what it cost.
    std::optional<Metal> metal;
    double pure_grams = 0.0;
    // A metal holding worth its market value by the rule: no metal then, so
    // new prices leave its value alone.
    bool at_market = false;
};

// The metal a metal_type names, by its exact text; none for "Collectible"
// and any other text.
std::optional<Metal> metal_of(const JsonValue* metal_type);

// What a holding's value follows, whatever the prices: whether it is
// complete, its quantity, its metal and pure grams (value and cost are at
// the fallback prices and rates, and mean nothing here).
ItemValuation value_basis(const JsonValue& item);

// A holding's value at a metal price: its pure grams in the price's unit
// (troy ounces, pounds for copper) times the price.
double metal_value(double pure_grams, Metal metal, const MetalPrices& prices);

// The market value a holding was given (its numismatic value per piece in
// its currency, times the quantity) in the display currency; none when it
// has none, or it is not a finite number from zero up.
std::optional<double> market_value(const JsonValue& item, const Number& quantity, const std::string& display_currency,
                                   const ExchangeRates& rates);

// The same in the currency it was given in, so that a day's rates can
// convert it: the amount for the quantity and that currency's code.
struct OwnMoney {
    double amount = 0.0;
    std::string currency;
};
std::optional<OwnMoney> market_value_as_given(const JsonValue& item, const Number& quantity);

// Values one holding at the current prices in the display currency: the
// pure metal content at the metal's price, the purchase price times the
// quantity converted into the display currency as the cost. Anything that is
// not one of the five metals is worth its market value when it was given
// one, else what it cost.
ItemValuation value_item(const JsonValue& item, const MetalPrices& prices, const std::string& display_currency,
                         const ExchangeRates& rates, MarketRule rule = MarketRule::collectibles_only);

// What a holding is insured for: the higher of its melt value (a complete
// metal holding's value) and its market value; with neither, what it cost.
double insured_value(const ItemValuation& v, const std::optional<double>& market);

}  // namespace velmora
