// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/worth_by_day.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "ledger/holding_cost.h"
#include "ledger/realised_gains.h"
#include "prices/valuation.h"
#include "records/item_fields.h"
#include "files/local_time.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// A "YYYY-MM-DD" day held in place (a collection's worth of strings is a
// megabyte); all zeros for none, which sorts before every day.
struct Day {
    std::array<char, 10> text{};

    Day() = default;
    explicit Day(const std::string& day)
    {
        if (day.size() == text.size())
            std::memcpy(text.data(), day.data(), text.size());
    }
    bool none() const { return text[0] == 0; }
    friend bool operator<(const Day& a, const Day& b) { return std::memcmp(a.text.data(), b.text.data(), 10) < 0; }
    friend bool operator<=(const Day& a, const Day& b) { return !(b < a); }
};

struct Holding {
    Day from;                     // the first day it is owned (none = always)
    Day until;                    // the day it was sold (none = still held)
    std::optional<Metal> metal;   // none: worth its price
    double pure_grams = 0.0;
    std::string currency;         // of its price
    double price = 0.0;           // purchase price (or market value) times the pieces, in that currency
    double cost = 0.0;            // with its share of the dealer fee, in the display currency
};

// What the days' sums hold at one moment.
struct Owned {
    std::array<double, 5> grams{};
    // Counts beside the sums: a sum back at zero after a sale may hold a rounding rest.
    std::array<long, 5> holdings_of_metal{};
    std::map<std::string, double> collectibles;  // price by currency
    std::map<std::string, long> collectibles_in;
    double cost = 0.0;
    long holdings = 0;

    // sign: +1 bought, -1 sold.
    void add(const Holding& h, int sign)
    {
        if (h.metal) {
            const size_t m = static_cast<size_t>(*h.metal);
            grams[m] += sign * h.pure_grams;
            holdings_of_metal[m] += sign;
        } else {
            collectibles[h.currency] += sign * h.price;
            collectibles_in[h.currency] += sign;
        }
        cost += sign * h.cost;
        holdings += sign;
    }
};

}  // namespace

std::string first_owned_day(const JsonValue& item)
{
    const JsonValue* bought = item.find(fields::purchase_date);
    if (bought && bought->is_text() && is_calendar_date(bought->as_text()))
        return std::string(bought->as_text());
    // A purchase date that is not a day: the day is unknown, not the day it was added.
    if (bought && bought->is_text() && !bought->as_text().empty())
        return {};
    const JsonValue* added = item.find(fields::date_added);
    if (added && added->is_text()) {
        if (auto day = date_of_stamp(added->as_text()); day && is_calendar_date(*day))
            return *day;
    }
    return {};
}

namespace {

std::optional<Holding> holding_of(const JsonValue& item, double share, const WorthInputs& in,
                                  const double* known_cost = nullptr)
{
    const ItemValuation v = value_basis(item);
    if (!v.complete || !item.find(fields::id) || !item.find(fields::name))
        return std::nullopt;
    Holding h{Day(first_owned_day(item)),
              Day(),
              v.metal,
              v.pure_grams * share,
              purchase_currency_of(item, in.display_currency),
              (number_of(item, fields::purchase_price) * v.quantity).as_double() * share,
              known_cost && !std::isnan(*known_cost)
                  ? *known_cost
                  : purchase_cost(item, share, in.archive, in.display_currency, in.current).amount};
    // A collectible is worth its market value where it was given one, as on
    // every other screen, at each day's rate of the currency it was given in.
    if (!h.metal || in.rule == MarketRule::wherever_given)
        if (const auto market = market_value_as_given(item, v.quantity)) {
            h.metal.reset();
            h.currency = market->currency;
            h.price = market->amount * share;
        }
    return h;
}

std::vector<Holding> holdings_of(const WorthInputs& in, size_t& not_finite)
{
    std::vector<Holding> holdings;
    holdings.reserve(in.items.size() + in.sales.size());
    auto keep = [&](std::optional<Holding> h) {
        if (!h)
            return;
        if (!std::isfinite(h->pure_grams) || !std::isfinite(h->price) || !std::isfinite(h->cost)) {
            ++not_finite;
            return;
        }
        holdings.push_back(std::move(*h));
    };
    const bool costs_known = in.item_costs && in.item_costs->size() == in.items.size();
    for (size_t i = 0; i < in.items.size(); ++i)
        keep(holding_of(in.items[i], 1.0, in, costs_known ? &(*in.item_costs)[i] : nullptr));
    for (const JsonValue& sale : in.sales) {
        const auto sold = sold_pieces(sale);
        if (!sold)
            continue;
        std::optional<Holding> h = holding_of(*sold->item, sold->share, in);
        // Sold on or before the day it was first owned: never owned on a day's close.
        if (!h || Day(sold->sale_date) <= h->from)
            continue;
        h->until = Day(sold->sale_date);
        keep(std::move(h));
    }
    return holdings;
}

}  // namespace

std::vector<DayWorth> worth_by_day(const WorthInputs& in, size_t* left_out)
{
    size_t not_finite = 0;
    const std::vector<Holding> holdings = holdings_of(in, not_finite);
    if (left_out)
        *left_out = not_finite;
    std::vector<const Holding*> bought, sold;
    for (const Holding& h : holdings) {
        bought.push_back(&h);
        if (!h.until.none())
            sold.push_back(&h);
    }
    std::stable_sort(bought.begin(), bought.end(), [](const Holding* a, const Holding* b) { return a->from < b->from; });
    std::stable_sort(sold.begin(), sold.end(), [](const Holding* a, const Holding* b) { return a->until < b->until; });

    std::set<std::string> days;
    for (size_t m = 0; m < kMetals.size(); ++m)
        if (const DailySeries* series = in.archive.of(kArchiveSymbols[m]))
            for (const auto& [day, close] : series->days)
                days.insert(day);

    std::vector<CarriedClose> metal_closes;
    for (size_t m = 0; m < kMetals.size(); ++m)
        metal_closes.emplace_back(in.archive.of(kArchiveSymbols[m]));
    std::map<std::string, CarriedClose> rate_closes;  // by currency code; US dollars need none
    for (size_t s = kMetals.size(); s < kArchiveSymbols.size(); ++s) {
        const std::string symbol = kArchiveSymbols[s];
        rate_closes.emplace(symbol.substr(0, 3), CarriedClose(in.archive.of(symbol)));
    }

    Owned owned;
    size_t next_bought = 0, next_sold = 0;
    std::vector<DayWorth> worth;
    for (const std::string& day : days) {
        const Day this_day(day);
        for (; next_bought < bought.size() && bought[next_bought]->from <= this_day; ++next_bought)
            owned.add(*bought[next_bought], +1);
        for (; next_sold < sold.size() && sold[next_sold]->until <= this_day; ++next_sold)
            owned.add(*sold[next_sold], -1);
        for (CarriedClose& closes : metal_closes)
            closes.advance_to(day);
        for (auto& [code, closes] : rate_closes)
            closes.advance_to(day);
        if (owned.holdings == 0)
            continue;

        // Units of a currency per US dollar on this day; none when its series has not begun.
        ExchangeRates rates{{"USD", 1.0}};
        for (const auto& [code, closes] : rate_closes)
            if (closes.last())
                rates[code] = *closes.last();
        auto known = [&](const std::string& code) {
            return code == "USD" || rates.contains(code) || !rate_closes.contains(code);
        };
        bool complete = known(in.display_currency);
        for (const auto& [code, count] : owned.collectibles_in)
            complete = complete && (count == 0 || known(code));
        for (size_t m = 0; m < kMetals.size(); ++m)
            complete = complete && (owned.holdings_of_metal[m] == 0 || metal_closes[m].last());
        if (!complete)
            continue;

        auto in_display = [&](double amount, const std::string& code) {
            return convert_currency(rates, Number::of_real(amount), code, in.display_currency).as_double();
        };
        DayWorth today{day, 0.0, owned.cost};
        for (size_t m = 0; m < kMetals.size(); ++m) {
            if (owned.holdings_of_metal[m] == 0)
                continue;
            const double grams_per_unit = kMetals[m] == Metal::Copper ? POUND_GRAMS : TROY_OUNCE_GRAMS;
            today.value += in_display(owned.grams[m] / grams_per_unit * *metal_closes[m].last(), "USD");
        }
        for (const auto& [code, amount] : owned.collectibles)
            if (owned.collectibles_in[code] > 0)
                today.value += in_display(amount, code);
        worth.push_back(std::move(today));
    }
    return worth;
}

}  // namespace velmora
