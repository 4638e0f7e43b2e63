// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/price_fetch.h"

#include <cmath>

#include "prices/exchange_rate_fetch.h"
#include "prices/price_bounds.h"
#include "prices/price_sources.h"
#include "files/console.h"
#include "files/local_time.h"
#include "json/number_text.h"

namespace velmora {

// Runs one price cycle and shapes its outcome for the history and the status line. A cycle
// optionally refreshes the exchange rates, then takes the metals in turn: a search asks the
// sources, a guard that outlives the cycle judges what they gave, and the accepted dollar price is
// converted to the requested currency. The search remembers across metals which sources are down,
// so one outage is not waited for again. A result is marked for recording only when each metal
// ended with a price; otherwise the whole set is replaced by the built-in prices. The remaining
// functions supply the archive's latest closes, append a snapshot and word the texts.
PriceResult fallback_result(const std::string& currency, const ExchangeRates& rates)
{
    const auto fallbacks = fallback_usd_prices();
    PriceResult result;
    result.currency = currency;
    for (size_t i = 0; i < fallbacks.size(); ++i)
        result.prices[i] = convert_currency(rates, fallbacks[i], "USD", currency);
    return result;
}

namespace {

// Refuses an absent, infinite, NaN, zero or negative value; whether the amount is plausible for
// the metal is a separate check.
bool is_price(const std::optional<double>& usd) { return usd && std::isfinite(*usd) && *usd > 0; }

// One metal's search along the sources, within one cycle.
struct MetalSearch {
    std::optional<double> usd;  // what the first answering source gave
    PriceSource from = PriceSource::quotes;
    std::optional<double> bad_quote;  // a close that was no price
    bool quotes_had_none = false;     // the quotes service has no price for it (Part of its answer)
    std::optional<double> second;     // the spot service's price, asked to judge a suspicious quote
    bool kept = false;                // usd is a spot answer kept from an earlier cycle
    // Answers outside the metal's range, each naming its source and value:
    // taken as no answer at all.
    std::vector<std::string> out_of_range;
};

// Made anew for each cycle and shared by its metals: a source found down while searching for gold
// is not asked for silver. It holds a reference to the clients, which must outlive it.
class CycleSearch {
public:
    CycleSearch(SourceClients& clients) : clients_(clients) {}

    // Asks the quotes service first and the spot service only when there is no usable quote or the
    // guard finds the quote suspicious. A gold quote of 150000 is outside 100 to 100000, so it is
    // noted and left out, and a spot price of 2400 then becomes the result.
    MetalSearch find(size_t metal, const std::optional<double>& daily_close)
    {
        MetalSearch found;
        if (usable(PriceSource::quotes)) {
            const QuoteLookup lookup = clients_.quotes.last_close(kQuoteSymbols[metal]);
            if (!lookup.ok) {
                failed(PriceSource::quotes, clients_.quotes.last_millis(), lookup.error, lookup.source_down);
            } else {
                // The service counts as answering even if the value turns out unusable; its
                // circuit is about reachability, not about prices.
                answered(PriceSource::quotes, clients_.quotes.last_millis());
                // The order sorts four cases: a positive price out of range is left out, one in
                // range is taken, a zero, negative or non-finite value is kept for the guard, and
                // an absent one is remembered as the service having none.
                if (is_price(lookup.last_close) && !metal_price_in_range(metal, *lookup.last_close))
                    left_out(found, metal, PriceSource::quotes, *lookup.last_close);
                else if (is_price(lookup.last_close))
                    found.usd = lookup.last_close;
                else if (lookup.last_close)
                    found.bad_quote = lookup.last_close;
                else
                    found.quotes_had_none = true;
            }
        }
        const bool judge = found.usd && clients_.sources.guard.suspicious(metal, *found.usd, daily_close);
        if ((!found.usd || judge) && usable(PriceSource::spot)) {
            const SpotQuote spot = clients_.spot.price(kSpotSymbols[metal]);
            // Done before looking at ok, so that a wait the service asked for is kept even when
            // the request failed.
            if (spot.retry_until)
                clients_.sources.of(PriceSource::spot).rate_limit().block_until(*spot.retry_until);
            if (!spot.ok) {
                failed(PriceSource::spot, clients_.spot.last_millis(), spot.error, spot.source_down);
            } else {
                // A cached answer involved no request, so it says nothing about the source's
                // health or speed.
                if (!spot.cached)
                    answered(PriceSource::spot, clients_.spot.last_millis());
                if (!metal_price_in_range(metal, spot.price)) {
                    left_out(found, metal, PriceSource::spot, spot.price);
                } else if (found.usd) {
                    // The quote stays in usd and the spot price goes beside it; the guard decides
                    // between them.
                    found.second = spot.price;
                } else {
                    found.usd = spot.price;
                    found.from = PriceSource::spot;
                    found.kept = spot.cached;
                }
            }
        }
        return found;
    }

    const std::vector<std::string>& errors() const { return errors_; }

private:
    // A source skipped, or down earlier in this cycle, is not asked: the
    // cycle moves on to the next at once.
    bool usable(PriceSource source)
    {
        if (down_[static_cast<size_t>(source)])
            return false;
        // The reason is added once per cycle, because the source is marked down here and the check
        // above returns early for later metals.
        if (const auto why = clients_.sources.of(source).skipped(std::time(nullptr))) {
            down_[static_cast<size_t>(source)] = true;
            // A source the user turned off is no error. The comparison is by exact text, so this
            // wording must stay the same as what skipped() returns; fetch_prices also reads an
            // empty error list as every source being turned off.
            if (*why != "turned off in Settings")
                errors_.push_back(std::string(source_name(source)) + " " + *why);
            return false;
        }
        return true;
    }
    static void left_out(MetalSearch& found, size_t metal, PriceSource source, double usd)
    {
        found.out_of_range.push_back(std::string(kMetalNames[metal]) + " from the " + source_name(source) +
                                     " left out: " + metal_out_of_range_text(metal, usd));
    }
    void answered(PriceSource source, long millis) { clients_.sources.of(source).answered(std::time(nullptr), millis); }
    void failed(PriceSource source, long millis, const std::string& error, bool source_down)
    {
        errors_.push_back(error);
        // One failure per cycle counts towards the circuit.
        if (!counted_[static_cast<size_t>(source)]) {
            counted_[static_cast<size_t>(source)] = true;
            clients_.sources.of(source).failed(std::time(nullptr), millis, error);
        }
        // A failure that concerns one symbol leaves the source open for the next metal; only an
        // outage closes it for the rest of the cycle.
        if (source_down)
            down_[static_cast<size_t>(source)] = true;
    }

    SourceClients& clients_;
    // Both arrays are indexed by the value of PriceSource, so they must grow with that enum.
    std::array<bool, 3> down_{};
    std::array<bool, 3> counted_{};
    std::vector<std::string> errors_;
};

std::string joined(const std::vector<std::string>& texts, const char* between = "; ")
{
    std::string all;
    for (const std::string& text : texts)
        all += (all.empty() ? "" : between) + text;
    return all;
}

// One note for the status line however many metals wait.
std::string first_quotes_note(const std::vector<std::string>& metals)
{
    return metals.size() == 1
               ? "First " + metals.front() + " quote held until a second source or the next cycle confirms it"
               : "First quotes held until a second source or the next cycle confirms them: " + joined(metals, ", ");
}

}  // namespace

PriceResult fetch_prices(SourceClients& clients, const CycleRequest& request)
{
    // Comes before the first request, so that the rates and the metals fall under the same
    // deadline.
    clients.start_deadline();
    // Starts as the caller's table and is replaced only by a successful fetch, so failed rates do
    // not stop the metal prices.
    ExchangeRates rates = request.rates;
    PriceResult result;
    if (request.rates_first) {
        // Said by Update Exchange Rates; here the next cycle tries again.
        if (RatesResult fetched = fetch_rates_with_failover(clients, request.rates); fetched.ok) {
            rates = fetched.rates;
            result.fetched_rates = fetched.rates;
            result.rates_date = fetched.date;
            result.rates_source = fetched.source;
        } else if (!fetched.out_of_range.empty()) {
            result.held_notes.push_back("Exchange rates left out: " + fetched.out_of_range);
        }
    }
    const auto fallbacks = fallback_usd_prices();
    QuoteGuard& guard = clients.sources.guard;
    CycleSearch search(clients);
    std::vector<std::string> unpriced;
    std::vector<std::string> first_held;  // metals whose first quote waits for a confirmation
    result.currency = request.currency;
    // The index is the metal's place in all the tables used below: symbols, closes, names,
    // fallbacks, prices and origins must share one order.
    for (size_t i = 0; i < kQuoteSymbols.size(); ++i) {
        const std::optional<double>& close = request.daily_closes[i];
        const MetalSearch found = search.find(i, close);
        const std::time_t now = std::time(nullptr);
        Number usd;
        PriceOrigin origin{source_name(found.from), now};
        result.held_notes.insert(result.held_notes.end(), found.out_of_range.begin(), found.out_of_range.end());
        if (found.usd || found.bad_quote) {
            // A usable price goes before a bad quote, which is judged only when no source gave
            // better. The last argument is false for a spot answer kept from an earlier cycle,
            // since that is no new observation.
            const QuoteJudgement judged =
                guard.judge(i, found.usd ? *found.usd : *found.bad_quote, close, found.second, !found.kept);
            if (judged.first)
                first_held.push_back(kMetalNames[i]);
            else if (!judged.note.empty())
                result.held_notes.push_back(judged.note);
            if (!judged.usd) {
                // The other metals are still judged, so that each first quote
                // is seen this cycle and can be confirmed by the next.
                unpriced.push_back(std::string(kQuoteSymbols[i]) + ": " + judged.note);
                // This metal's slot stays unfilled; the entry in unpriced makes the whole result
                // be replaced after the loop.
                continue;
            }
            usd = Number::of_real(*judged.usd);
            // The origin so far names the source that was asked; it is corrected here when the
            // guard chose the spot price or stayed with the earlier one.
            if (judged.second_used)
                origin.source = source_name(PriceSource::spot);
            else if (judged.verdict == QuoteVerdict::held || judged.verdict == QuoteVerdict::refused)
                origin.source = "previous price (quote held)";
        } else if (!found.out_of_range.empty()) {
            // Only answers no market could give: what stands stays, else nothing is recorded.
            const auto standing = guard.standing(i, close);
            if (!standing) {
                unpriced.push_back(std::string(kQuoteSymbols[i]) + ": " + found.out_of_range.back());
                continue;
            }
            usd = Number::of_real(*standing);
            origin.source = "previous price (quote held)";
        } else if (found.quotes_had_none) {
            // No source has a price: what stands stays, else the fallback.
            if (const auto standing = guard.standing(i, close)) {
                usd = Number::of_real(*standing);
                origin.source = "previous price (no source has one)";
            } else {
                // Unlike the cases above, this adds nothing to unpriced, so the cycle can still be
                // recorded, with the origin telling that the price is a fallback.
                usd = fallbacks[i];
                origin.source = "fallback price";
            }
        } else {
            // One failure abandons the prices fetched so far.
            const std::string errors = joined(search.errors());
            print_line("Error getting prices: " +
                       (errors.empty() ? std::string("every source of metal prices is turned off in Settings") : errors));
            return fallback_result(request.currency, rates);
        }
        // Converted only now, because the ranges and the guard work in US dollars.
        result.prices[i] = convert_currency(rates, usd, "USD", request.currency);
        result.origins[i] = origin;
    }
    if (!first_held.empty())
        result.held_notes.push_back(first_quotes_note(first_held));
    if (!unpriced.empty()) {
        print_line("Error getting prices: " + joined(unpriced));
        PriceResult failed = fallback_result(request.currency, rates);
        // The notes move over to the replacement, so the reasons for holding prices back are not
        // lost with the discarded result.
        failed.held_notes = std::move(result.held_notes);
        return failed;
    }
    // Reached only when no metal was skipped and no search failed.
    result.record = true;
    return result;
}

std::array<std::optional<double>, 5> newest_closes(const DailyArchive& archive)
{
    std::array<std::optional<double>, 5> closes;
    // A metal without a series, or with an empty one, keeps an empty optional. Series run oldest
    // first, so the last entry is the newest.
    for (size_t i = 0; i < closes.size(); ++i)
        if (const DailySeries* series = archive.of(kQuoteSymbols[i]); series && !series->days.empty())
            closes[i] = series->days.back().second;
    return closes;
}

// Does not look at result.record; the caller decides whether a result belongs in the history.
void record_snapshot(RecordList& history, const PriceResult& result, std::time_t moment)
{
    JsonValue snapshot = JsonValue::object();
    snapshot.reserve_members(kPriceKeys.size() + 2);
    snapshot.set("timestamp", JsonValue::text(format_local_time(moment, kStampPattern)));
    for (size_t i = 0; i < kPriceKeys.size(); ++i)
        snapshot.set(kPriceKeys[i], result.prices[i].to_json());
    // Stored with the prices because they are already in this currency, and a later reader needs
    // it to convert them.
    snapshot.set("currency", JsonValue::text(result.currency));
    history.push_back(std::move(snapshot));
    // The newest snapshot is at the end, so the surplus is cut from the front. A history three
    // over the limit loses its three oldest in one step.
    if (history.size() > HISTORY_LIMIT)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(HISTORY_LIMIT));
}

std::string price_label_text(const std::array<Number, 5>& prices, const MoneyFormat& money,
                             const std::string& currency, std::time_t moment)
{
    static const char* names[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper"};
    std::string text;
    for (size_t i = 0; i < prices.size(); ++i) {
        // Each price ends with the separator, so the currency text can follow directly. Index 4 is
        // copper, the one priced per pound.
        text += std::string(names[i]) + ": " + money.amount(prices[i].as_double()) +
                (i == 4 ? "/lb" : "/oz") + " | ";
    }
    return text + "Currency: " + currency + " | Last update: " + format_local_time(moment, "%H:%M:%S");
}

std::string stale_prices_note(bool fallback, const RecordList& history, std::time_t now)
{
    if (!fallback)
        return {};
    std::string note = " | Offline: fallback prices";
    if (!history.empty()) {
        // A last entry that is no object, or whose timestamp is missing or unreadable, only drops
        // the time from the note; the offline notice stays.
        const JsonValue* stamp = history.back().is_object() ? history.back().find("timestamp") : nullptr;
        const auto taken = stamp && stamp->is_text() ? moment_of_stamp(stamp->as_text()) : std::nullopt;
        // Exactly kFreshPricesSeconds old still counts as fresh, and a stamp ahead of now gives a
        // negative age and adds nothing.
        if (taken && now - *taken > kFreshPricesSeconds)
            note += " | Prices from " + format_local_time(*taken, "%H:%M");
    }
    return note;
}

}  // namespace velmora
