// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/valuation.h"

#include "records/sale_record.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "records/settings_file.h"
#include "records/record_fields.h"

namespace velmora {

// Turns a stored record into what it is worth, what it cost and the gain between the two, in one
// display currency. value_item first checks that the record has what it needs, then converts the
// purchase price into the cost, and then picks the value from the metal price, a given market
// value or the cost itself. The market figure passes through two steps, one reading it in its own
// currency and one converting it. insured_value works afterwards on a finished valuation. No state
// is kept between calls apart from the constant fallback prices and rates in value_basis.
std::optional<Metal> metal_of(const JsonValue* metal_type)
{
    // A null pointer counts as no metal, so the result of a find can be passed in directly.
    if (!metal_type || !metal_type->is_text())
        return std::nullopt;
    const std::string_view t = metal_type->as_text();
    if (t == "Gold")
        return Metal::Gold;
    if (t == "Silver")
        return Metal::Silver;
    if (t == "Platinum")
        return Metal::Platinum;
    if (t == "Palladium")
        return Metal::Palladium;
    if (t == "Copper")
        return Metal::Copper;
    return std::nullopt;
}

MarketRule market_rule_of(const Settings& settings)
{
    return settings.value_at_market() ? MarketRule::wherever_given : MarketRule::collectibles_only;
}

double metal_value(double pure_grams, Metal metal, const MetalPrices& prices)
{
    const double grams_per_unit = metal == Metal::Copper ? POUND_GRAMS : TROY_OUNCE_GRAMS;
    return pure_grams * (prices.of(metal).as_double() / grams_per_unit);
}

ItemValuation value_basis(const JsonValue& item)
{
    // Built on the first call and shared by the later ones. The default rule applies here, so a
    // holding of one of the five metals keeps its metal even when it was given a market value.
    static const MetalPrices any_prices{fallback_usd_prices()};
    static const ExchangeRates any_rates = default_exchange_rates();
    return value_item(item, any_prices, "USD", any_rates);
}

std::optional<OwnMoney> market_value_as_given(const JsonValue& item, const Number& quantity)
{
    const JsonValue* value = item.find(fields::numismatic_value);
    const JsonValue* currency = item.find(fields::numismatic_currency);
    if (!value || !currency || !currency->is_text())
        return std::nullopt;
    const std::optional<Number> per_piece = Number::from_json(*value);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!per_piece || !(per_piece->as_double() >= 0 && per_piece->as_double() <= kMaxSaleAmount))
        return std::nullopt;
    const double amount = (*per_piece * quantity).as_double();
    // A price within range can still overflow once multiplied by a large quantity.
    if (!std::isfinite(amount))
        return std::nullopt;
    return OwnMoney{amount, std::string(currency->as_text())};
}

std::optional<double> market_value(const JsonValue& item, const Number& quantity, const std::string& display_currency,
                                   const ExchangeRates& rates)
{
    const auto given = market_value_as_given(item, quantity);
    if (!given)
        return std::nullopt;
    const double converted =
        convert_currency(rates, Number::of_real(given->amount), given->currency, display_currency).as_double();
    return std::isfinite(converted) ? std::optional<double>(converted) : std::nullopt;
}

ItemValuation value_item(const JsonValue& item, const MetalPrices& prices, const std::string& display_currency,
                         const ExchangeRates& rates, MarketRule rule)
{
    ItemValuation result;
    if (!item.is_object()) {
        result.complete = false;
        result.quantity_known = false;
        result.problems.push_back("not a record");
        return result;
    }

    // Notes the problem and carries on rather than returning at once, so one pass lists everything
    // that is wrong with the record.
    auto required_number = [&](const JsonField& key) -> std::optional<Number> {
        const JsonValue* v = item.find(key);
        if (!v) {
            result.problems.push_back("no " + key.key().str());
            return std::nullopt;
        }
        auto n = Number::from_json(*v);
        if (!n)
            result.problems.push_back(key.key().str() + " is not a number");
        return n;
    };

    // A record without a quantity counts as one known piece. Only a quantity that is there but
    // unreadable makes it unknown.
    if (const JsonValue* q = item.find(fields::quantity)) {
        if (auto n = Number::from_json(*q)) {
            result.quantity = *n;
        } else {
            result.quantity_known = false;
            result.problems.push_back("quantity is not a number");
        }
    }
    const auto weight = required_number(fields::weight);
    const auto purity = required_number(fields::purity);
    const auto purchase_price = required_number(fields::purchase_price);
    if (!item.find(fields::metal_type))
        result.problems.push_back("no metal_type");
    // Past this point weight, purity and purchase_price all hold a number, because each empty one
    // has left a problem. The dereferences below rely on that.
    if (!result.problems.empty()) {
        result.complete = false;
        return result;
    }

    const Number q = result.quantity;
    const JsonValue* currency = item.find(fields::purchase_currency);
    const std::string bought_in =
        !currency ? display_currency : std::string(currency->as_text());
    const Number cost = convert_currency(rates, *purchase_price * q, bought_in, display_currency);
    result.cost = cost.as_double();

    const auto metal = metal_of(item.find(fields::metal_type));
    // Under collectibles_only a metal holding's market value is not even looked up, which sends it
    // to the melt branch below.
    const auto market = rule == MarketRule::wherever_given || !metal ? market_value(item, q, display_currency, rates)
                                                                     : std::nullopt;
    if (metal && market) {
        result.value = *market;
        result.at_market = true;
        result.pure_grams = (*weight * *purity * q).as_double();
    } else if (metal) {
        result.metal = metal;
        result.pure_grams = (*weight * *purity * q).as_double();
        result.value = metal_value(result.pure_grams, *metal, prices);
    } else if (market) {
        result.value = *market;
    } else {
        // Worth its cost, so the gain comes out as exactly 0.
        result.value = result.cost;
    }
    // Two pieces bought at 50 and given a market value of 60 each, all in the display currency,
    // cost 100, are worth 120 and gain 20 when the market value applies.
    result.gain = result.value - result.cost;
    return result;
}

double insured_value(const ItemValuation& v, const std::optional<double>& market)
{
    const bool metal = v.metal.has_value() && v.complete;
    // A market value of 0 still counts as given: without a metal the result is then 0, not the
    // cost.
    return metal || market ? std::max(metal ? v.value : 0.0, market.value_or(0.0)) : v.cost;
}

}  // namespace velmora
