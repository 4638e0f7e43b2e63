// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/chart_contents.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "prices/metal_prices.h"
#include "prices/valuation.h"
#include "records/item_fields.h"
#include "files/local_time.h"
#include "json/number.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Damaged data ends a chart; the caller leaves the chart area empty.
struct DamagedData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One snapshot's five prices in the display currency, with the fallbacks of
// the price charts (copper 3.8) or of the value chart (copper 0.01).
struct SnapshotPrices {
    double time_ms;
    // Indexed in the order of kMetalLineColours: gold, silver, platinum, palladium, copper. Index
    // 4 is the one priced per pound.
    std::array<double, 5> prices;
};

// A missing or non-numeric price throws DamagedData, which describe_chart turns into a chart that
// is not drawable.
double required_price(const JsonValue& snapshot, const char* key)
{
    const JsonValue* v = snapshot.find(key);
    if (!v || !v->is_number())
        throw DamagedData(std::string("a price snapshot has no ") + key);
    return v->as_double();
}

// Gold and silver must be present, because the platinum and palladium fallbacks are fractions of
// gold: with gold at 2000 and neither recorded, platinum becomes 1000 and palladium 1200. The
// fallbacks go in before the conversion, so they count as amounts in the currency of the snapshot.
SnapshotPrices read_snapshot(const JsonValue& snapshot, double copper_fallback, const ChartInputs& in)
{
    const JsonValue* stamp = snapshot.find("timestamp");
    const auto moment = stamp && stamp->is_text() ? moment_of_stamp(stamp->as_text()) : std::nullopt;
    if (!moment)
        throw DamagedData("a price snapshot has no readable timestamp");
    const double gold = required_price(snapshot, "gold_price");
    const double silver = required_price(snapshot, "silver_price");
    auto optional_price = [&](const char* key, double fallback) {
        const JsonValue* v = snapshot.find(key);
        return v && v->is_number() ? v->as_double() : fallback;
    };
    // The moment is in seconds and chart points are in milliseconds, hence the factor.
    SnapshotPrices result{static_cast<double>(*moment) * 1000.0,
                          {gold, silver, optional_price("platinum_price", gold * 0.5),
                           optional_price("palladium_price", gold * 0.6), optional_price("copper_price", copper_fallback)}};
    // Prices are plotted in the display currency, whatever they were recorded in.
    const JsonValue* currency = snapshot.find("currency");
    // A snapshot that names no currency is taken to be in the display currency already.
    const std::string recorded_in = currency && currency->is_text() ? std::string(currency->as_text()) : in.currency;
    for (double& price : result.prices)
        price = convert_currency(in.rates, Number::of_real(price), recorded_in, in.currency).as_double();
    return result;
}

// Picks the newest snapshots, relying on the history being ordered oldest first. A period counts
// snapshots and not days: "7 Days" of a history of 100 gives indices 93 to 99. The pointers refer
// into the history, so the result must not outlive it.
std::vector<const JsonValue*> window(const RecordList& history, const std::string& period)
{
    // Capped at the history's size, since the unsigned subtraction below would otherwise wrap
    // around.
    const size_t n = std::min(snapshots_for_period(period), history.size());
    std::vector<const JsonValue*> shown;
    for (size_t i = history.size() - n; i < history.size(); ++i)
        shown.push_back(&history[i]);
    return shown;
}


ChartDescription price_chart(size_t metal, const std::string& period, const ChartInputs& in)
{
    const std::string title = std::string(kMetalNames[metal]) + " Price History";
    // The test is on the whole history, but as the shortest period shows 7 snapshots, a history
    // that passes it gives at least two points.
    if (in.price_history.size() < 2)
        return message_chart("Not enough price history data", title);
    ChartDescription d;
    d.title = title + " (" + in.currency + ")";
    d.value_axis_label = std::string(metal == 4 ? "Price per lb (" : "Price per oz (") + in.symbol + ")";
    ChartSeries line;
    line.colour = kMetalLineColours[metal];
    for (const JsonValue* snapshot : window(in.price_history, period)) {
        const SnapshotPrices p = read_snapshot(*snapshot, 3.8, in);
        line.points.push_back({p.time_ms, p.prices[metal]});
    }
    d.lines.push_back(std::move(line));
    return d;
}

ChartDescription comparison_chart(const std::string& period, const ChartInputs& in)
{
    if (in.price_history.size() < 2)
        return message_chart("Not enough price history data", "Metal Price Comparison");
    ChartDescription d;
    d.title = "Metal Price Comparison (" + in.currency + ")";
    d.value_axis_label = "Price (" + in.symbol + ")";
    d.legend = true;
    const char* labels[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper (x100)"};
    // One line per metal, pushed in metal order before any point is read, so that d.lines[m] and
    // p.prices[m] below belong to the same metal.
    for (size_t m = 0; m < 5; ++m)
        d.lines.push_back(ChartSeries{labels[m], kMetalLineColours[m], 2, 3, false, 1.0, {}});
    for (const JsonValue* snapshot : window(in.price_history, period)) {
        const SnapshotPrices p = read_snapshot(*snapshot, 3.8, in);
        // Copper is scaled to match its "(x100)" label: 3.8 per pound is drawn at 380.
        for (size_t m = 0; m < 5; ++m)
            d.lines[m].points.push_back({p.time_ms, m == 4 ? p.prices[m] * 100 : p.prices[m]});
    }
    return d;
}

// Returns a Number and not a double, so that callers multiply and convert as Number and round to
// double only at the end.
Number required_number(const JsonValue& item, const char* key)
{
    const JsonValue* v = item.find(key);
    if (!v || !v->is_number())
        throw DamagedData(std::string("an item has no ") + key);
    return *Number::from_json(*v);
}

// None means a collectible: the type is there but is not one of the five metal names. An item
// without the field at all counts as damaged.
std::optional<size_t> metal_index(const JsonValue& item)
{
    const JsonValue* type = item.find(fields::metal_type);
    if (!type)
        throw DamagedData("an item has no metal_type");
    for (size_t m = 0; m < 5; ++m) {
        if (type->is_text() && type->as_text() == kMetalNames[m])
            return m;
    }
    return std::nullopt;
}

// Values the present collection at the prices of each snapshot shown. Purchase dates play no part,
// so an item bought yesterday counts in every earlier point too.
ChartDescription portfolio_chart(const std::string& period, const ChartInputs& in)
{
    if (in.items.empty())
        return message_chart("No portfolio data available", "Portfolio Value Over Time");
    // What never changes between snapshots is worked out once per item, in
    // collection order: its metal and pure weight, or a collectible's market
    // value (else its cost).
    struct Holding {
        std::optional<size_t> metal;
        double pure_grams = 0;
        double cost = 0;  // what a collectible is worth at every snapshot
    };
    std::vector<Holding> holdings;
    size_t not_finite = 0;
    for (const JsonValue& item : in.items) {
        if (!item.is_object())
            throw DamagedData("a record of the collection is not an item");
        const JsonValue* q = item.find(fields::quantity);
        // A missing or unreadable quantity counts as one piece, unlike weight, purity and purchase
        // price, whose absence ends the chart.
        const Number quantity = q ? Number::from_json(*q).value_or(Number::of_integer(1)) : Number::of_integer(1);
        const auto metal = metal_index(item);
        // Under collectibles_only a metal item never gets as far as market_value and is priced by
        // its weight. With wherever_given a market value takes precedence over the metal.
        const auto market = in.rule == MarketRule::wherever_given || !metal
                                ? market_value(item, quantity, in.currency, in.rates)
                                : std::nullopt;
        // Stored without a metal, even for a metal item, so that the loop over snapshots adds it
        // as a fixed amount.
        if (market) {
            // Worth its market value, as in the table and every total.
            holdings.push_back({std::nullopt, 0, *market});
        } else if (metal) {
            // Pure weight of all pieces: 10 grams at a purity of 0.9, three times, is 27 grams.
            const Number grams = required_number(item, "weight") * required_number(item, "purity") * quantity;
            holdings.push_back({metal, grams.as_double(), 0});
        } else {
            const JsonValue* bought = item.find(fields::purchase_currency);
            const std::string from = bought ? std::string(bought->as_text()) : in.currency;
            holdings.push_back(
                {std::nullopt, 0,
                 convert_currency(in.rates, required_number(item, "purchase_price") * quantity, from, in.currency)
                     .as_double()});
        }
    }
    // A holding that is worth no finite amount would take every point with it.
    std::erase_if(holdings, [&](const Holding& h) {
        // Tests the field that the total will use. The predicate runs once per holding, so
        // counting inside it is exact.
        const bool drop = !std::isfinite(h.metal ? h.pure_grams : h.cost);
        not_finite += drop ? 1 : 0;
        return drop;
    });
    std::vector<double> values;
    ChartSeries line{"", "#008000", 2, 4, false, 1.0, {}};
    for (const JsonValue* snapshot : window(in.price_history, period)) {
        const SnapshotPrices p = read_snapshot(*snapshot, 0.01, in);
        double total = 0;
        for (const Holding& h : holdings) {
            if (!h.metal) {
                total += h.cost;
                continue;
            }
            // Copper is quoted per pound, the other metals per troy ounce. Two troy ounces of pure
            // gold at 2000 an ounce add 4000.
            const double grams_per_unit = *h.metal == 4 ? POUND_GRAMS : TROY_OUNCE_GRAMS;
            total += h.pure_grams * (p.prices[*h.metal] / grams_per_unit);
        }
        if (!std::isfinite(total))
            continue;  // prices so high that the sum overflows
        // values and line.points must grow together: the trend below takes the time of its point i
        // from line.points[i].
        values.push_back(total);
        line.points.push_back({p.time_ms, total});
    }
    // Reached with an empty history or when every total overflowed. One usable snapshot is enough
    // for a chart, only without a trend.
    if (values.empty())
        return message_chart("Not enough historical data");
    ChartDescription d;
    d.title = "Portfolio Value Over Time (" + in.currency + ")";
    d.note = left_out_note(not_finite);
    d.value_axis_label = "Value (" + in.symbol + ")";
    // Copied and not moved, because the trend still reads the times from line.points.
    d.lines.push_back(line);
    if (values.size() >= 2) {
        ChartSeries trend{"Trend", "#FF0000", 2, 0, true, 0.7, {}};
        // Fitted over positions and not times, so unevenly spaced snapshots count as equal steps.
        const std::vector<double> fitted = linear_trend(values);
        for (size_t i = 0; i < fitted.size(); ++i)
            trend.points.push_back({line.points[i].time_ms, fitted[i]});
        d.lines.push_back(std::move(trend));
        d.legend = true;
    }
    return d;
}

// Takes a fraction of one: 0.625 gives "62.5%". std::to_chars ignores the locale, so the decimal
// separator is a point everywhere.
std::string percent_text(double share)
{
    char buffer[64];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, share * 100.0, std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end) + "%";
}

// Shows the collection at live prices, so it takes no period. Items are summed into six buckets,
// the five metals in their usual order and collectibles last.
ChartDescription allocation_chart(const ChartInputs& in)
{
    if (in.items.empty())
        return message_chart("No portfolio data available", "Portfolio Allocation");
    const MetalPrices prices = get_live_prices_for_chart(in.price_history, in.currency, in.rates);
    std::array<double, 6> totals{};
    size_t not_finite = 0;
    for (const JsonValue& item : in.items) {
        const ItemValuation v = value_item(item, prices, in.currency, in.rates);
        // An item that cannot be valued ends the chart, while one whose value is merely not finite
        // is left out and counted in the note.
        if (!v.complete)
            throw DamagedData("an item lacks " + v.problems.front());
        if (!std::isfinite(v.value)) {
            ++not_finite;
            continue;
        }
        totals[metal_index(item).value_or(5)] += v.value;
    }
    const char* names[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper", "Collectible"};
    const char* colours[] = {"#FFD700", "#C0C0C0", "#E5E4E2", "#B9B7BD", "#B87333", "#F08080"};
    double sum = 0;
    ChartDescription d;
    for (size_t b = 0; b < totals.size(); ++b) {
        // Buckets of zero or less get no slice and stay out of the sum, so the percentages refer
        // to the slices drawn.
        if (totals[b] > 0) {
            d.slices.push_back({names[b], "", colours[b], totals[b]});
            sum += totals[b];
        }
    }
    if (d.slices.empty())
        return message_chart("No portfolio data available");
    // Needs the finished sum, hence a second pass: slices of 600 and 200 become "75.0%" and
    // "25.0%".
    for (PieSlice& slice : d.slices)
        slice.percent = percent_text(slice.value / sum);
    d.title = "Portfolio Allocation by Metal Type";
    d.note = left_out_note(not_finite);
    return d;
}

}  // namespace

std::string left_out_note(size_t items)
{
    if (items == 0)
        return {};
    return items == 1 ? "1 item left out: its value is not a finite number"
                      : std::to_string(items) + " items left out: their values are not finite numbers";
}

size_t snapshots_for_period(const std::string& period)
{
    if (period == "7 Days")
        return 7;
    if (period == "90 Days")
        return 90;
    if (period == "1 Year")
        return 365;
    // Serves "30 Days" and also any text that is not a known period.
    return 30;
}

// For {1, 2, 6} the means are 1 and 3, sxy is 5 and sxx is 2. That gives a slope of 2.5, an
// intercept of 0.5 and the fitted values 0.5, 3 and 5.5.
std::vector<double> linear_trend(const std::vector<double>& values)
{
    const size_t n = values.size();
    std::vector<double> fitted(n, n == 1 ? values[0] : 0.0);
    // A single value is its own trend and an empty list stays empty. Going on with one value would
    // divide zero by zero, as sxx is 0.
    if (n < 2)
        return fitted;
    double mean_x = 0, mean_y = 0;
    for (size_t i = 0; i < n; ++i) {
        mean_x += static_cast<double>(i);
        mean_y += values[i];
    }
    mean_x /= static_cast<double>(n);
    mean_y /= static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = static_cast<double>(i) - mean_x;
        sxy += dx * (values[i] - mean_y);
        sxx += dx * dx;
    }
    const double slope = sxy / sxx;
    const double intercept = mean_y - slope * mean_x;
    for (size_t i = 0; i < n; ++i)
        fitted[i] = intercept + slope * static_cast<double>(i);
    return fitted;
}

ChartDescription message_chart(const std::string& text, const std::string& title)
{
    ChartDescription d;
    d.message = text;
    d.title = title;
    return d;
}

namespace {

// The price kinds are matched as metal name plus " Price", so the entries of kChartKinds must keep
// that form. An unknown kind gives an empty chart that still counts as drawable.
ChartDescription chart_of_kind(const std::string& kind, const std::string& period, const ChartInputs& in)
{
    if (kind == "Portfolio Value")
        return portfolio_chart(period, in);
    for (size_t m = 0; m < 5; ++m) {
        if (kind == std::string(kMetalNames[m]) + " Price")
            return price_chart(m, period, in);
    }
    if (kind == "Metal Comparison")
        return comparison_chart(period, in);
    if (kind == "Portfolio Allocation")
        return allocation_chart(in);
    return ChartDescription{};
}

}  // namespace

namespace {

// The shortest time labels that still tell the ticks apart: a long label is
// cut to "2027-01-03..." where a chart is small (a scale factor of 2).
std::string time_format_for(const std::vector<ChartSeries>& lines)
{
    double first = INFINITY;
    double last = -INFINITY;
    for (const ChartSeries& line : lines)
        for (const ChartPoint& p : line.points) {
            first = std::min(first, p.time_ms);
            last = std::max(last, p.time_ms);
        }
    // Without any point the two infinities are untouched and first stays above last, as for a
    // message or a pie.
    if (first > last)
        return "yyyy-MM-dd HH:mm:ss";
    const auto day_of = [](double ms) { return format_local_time(static_cast<std::time_t>(ms / 1000), kDatePattern); };
    // Ticks within one local day differ only in their time; over several days the date is needed
    // and the seconds are dropped.
    return day_of(first) == day_of(last) ? "HH:mm:ss" : "yyyy-MM-dd HH:mm";
}

}  // namespace

std::string value_label_prefix(const MoneyFormat& money) { return money.is_readable() ? money.symbol() : std::string(); }

// The one place where DamagedData is caught; other exceptions pass through. A chart half built
// when the damage is met is discarded, and the caller gets a fresh description holding only the
// problem.
ChartDescription describe_chart(const std::string& kind, const std::string& period, const ChartInputs& in)
{
    try {
        ChartDescription d = chart_of_kind(kind, period, in);
        d.time_format = time_format_for(d.lines);
        d.value_label_prefix = value_label_prefix(in.money);
        d.values_hidden = in.money.is_masked();
        return d;
    } catch (const DamagedData& damage) {
        ChartDescription d;
        d.drawable = false;
        d.problem = damage.what();
        return d;
    }
}

}  // namespace velmora
