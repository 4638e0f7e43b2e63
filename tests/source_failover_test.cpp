// SPDX-License-Identifier: GPL-3.0-or-later
// The price sources in order: failover, the circuit, the judge of quotes
// and the ECB's rates, against a fake server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "present/price_provenance.h"
#include "prices/archive_fetch.h"
#include "prices/ecb_rates.h"
#include "prices/exchange_rate_fetch.h"
#include "prices/price_fetch.h"
#include "prices/price_sources.h"
#include "files/local_time.h"
#include "support/ecb_answers.h"
#include "support/fake_quotes_server.h"

namespace velmora {
namespace {

using test::ecb_day;
using test::ecb_xml;
using test::FakeQuotesServer;
using test::quoted;

// Runs whole price, rate and archive fetches against a fake server and checks which source each
// figure came from. Mode strings, keyed by symbol, tell the server what to answer, so they are set
// before the fetch they are meant for. The fixture keeps one PriceSources for a test: failure
// counts, kept spot answers and the prices believed pass from cycle to cycle through it, while the
// clients are built anew. The circuit, the judge, the XML reader and the texts are also called
// directly, with times and prices given by hand.
constexpr const char* kSpotPrices =
    R"("spot:XAU": "spot:4000", "spot:XAG": "spot:50", "spot:XPT": "spot:1500", "spot:XPD": "spot:1200", "spot:HG": "spot:5")";
// The daily archive's newest closes, near the spot prices above.
const std::array<std::optional<double>, 5> kCloses = {3990.0, 49.5, 1490.0, 1210.0, 4.9};

// GoogleTest builds a new fixture for each test, so no test inherits another's failures, kept
// answers or believed prices. Within one test they do carry over, and several tests rely on that.
class Sources : public ::testing::Test {
protected:
    Sources()
    {
        // The quotes and spot services share one address and are told apart by path,
        // /v8/finance/chart/ and /price/, which is what requests_to counts. The server is declared
        // before the sources, so it already exists when its address is read here.
        sources.quotes_url = server.url();
        sources.spot_url = server.url();
        sources.ecb_url = server.url() + "/ecb";
    }
    PriceResult cycle(const std::array<std::optional<double>, 5>& closes = {}, const std::string& currency = "USD")
    {
        // New clients for each cycle show that whatever a later cycle remembers is held in
        // sources. Standard output is captured around the fetch alone, and printed keeps the text
        // of the latest cycle only.
        SourceClients clients(sources);
        ::testing::internal::CaptureStdout();
        PriceResult result = fetch_prices(clients, {currency, default_exchange_rates(), closes, false});
        printed = ::testing::internal::GetCapturedStdout();
        return result;
    }
    size_t requests_to(const std::string& prefix)
    {
        size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    FakeQuotesServer server;
    PriceSources sources;
    std::string printed;
};

TEST_F(Sources, QuotesServiceDownGivesTheSpotPricesInTheSameCycle)
{
    // kSpotPrices is a JSON fragment without braces, so the object is opened and closed around it
    // here. The spot keys are matched before "*", which fails everything else.
    server.set_modes(std::string(R"({"*": "fail", )") + kSpotPrices + "}");
    const PriceResult result = cycle(kCloses, "NZD");
    ASSERT_TRUE(result.record) << printed;
    const double spot[] = {4000, 50, 1500, 1200, 5};
    for (size_t i = 0; i < 5; ++i) {
        // The comparison is exact, so the expected value repeats the conversion step by step:
        // dollars over the USD rate 1.0, times the NZD rate 1.65. Gold gives 4000 / 1.0 * 1.65 =
        // 6600. Shortening the expression could change the last bit.
        EXPECT_EQ(result.prices[i].as_double(), spot[i] / 1.0 * 1.65) << i;
        EXPECT_EQ(result.origins[i].source, "spot price service") << i;
    }
    // A server error moves the rest of the cycle to the next source at once.
    EXPECT_EQ(requests_to("/v8/finance/chart/"), 1u);
    EXPECT_EQ(requests_to("/price/"), 5u);
    EXPECT_EQ(sources.of(PriceSource::quotes).state().failures_in_row, 1);

    // Within 30 seconds the spot answers are kept, as the service asks.
    server.clear_requests();
    // This cycle gets no closes. The prices believed in the cycle before are the measure now, so
    // the kept spot answers can be recorded without being confirmed as first quotes.
    ASSERT_TRUE(cycle().record);
    EXPECT_EQ(requests_to("/price/"), 0u);
}

TEST_F(Sources, AMetalTheQuotesServiceLacksComesFromTheSpotServiceAlone)
{
    server.set_modes(std::string(R"({"SI=F": "norows", "*": "ok:100", )") + kSpotPrices + "}");
    // The closes equal the answers on purpose. A quote far from its close would ask the spot
    // service for a second opinion and spoil the count of one /price/ request, which must come
    // from silver alone.
    const PriceResult result = cycle({100.0, 50.0, 100.0, 100.0, 100.0});
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.prices[0].as_double(), 100.0);
    EXPECT_EQ(result.origins[0].source, "quotes service");
    EXPECT_EQ(result.prices[1].as_double(), 50.0);
    EXPECT_EQ(result.origins[1].source, "spot price service");
    EXPECT_EQ(requests_to("/price/"), 1u);
}

TEST_F(Sources, ARateLimitStormOpensTheCircuitAndAnAnswerClosesIt)
{
    server.set_modes(std::string(R"({"*": "ratelimit:0", )") + kSpotPrices + "}");
    for (int i = 0; i < SourceHealth::kFailuresToOpen; ++i)
        ASSERT_TRUE(cycle(kCloses).record) << i;  // each from the spot service
    EXPECT_EQ(requests_to("/v8/finance/chart/"), 5u);  // one 429 per cycle, then the next source
    const SourceState open = sources.of(PriceSource::quotes).state();
    // The circuit stays open for 60 seconds from the last failure. The check asks for 59, since
    // the clock may tick once between that failure and this line.
    EXPECT_GE(open.open_until, std::time(nullptr) + 59);
    ASSERT_TRUE(sources.of(PriceSource::quotes).skipped(std::time(nullptr)).has_value());

    server.clear_requests();
    ASSERT_TRUE(cycle().record);
    EXPECT_EQ(requests_to("/v8/finance/chart/"), 0u);  // skipped while open
}

TEST_F(Sources, SourcesTurnedOffAreNotAsked)
{
    server.set_modes(std::string(R"({"*": "ok:100", )") + kSpotPrices + "}");
    sources.of(PriceSource::quotes).set_enabled(false);
    PriceResult result = cycle(kCloses);
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.origins[0].source, "spot price service");
    EXPECT_EQ(requests_to("/v8/finance/chart/"), 0u);
    sources.of(PriceSource::spot).set_enabled(false);
    // The spot answers of the cycle just before are only moments old, yet a source turned off
    // gives nothing, kept answers included.
    result = cycle();
    EXPECT_FALSE(result.record);
    EXPECT_EQ(printed, "Error getting prices: every source of metal prices is turned off in Settings\n");
}

TEST(SourceHealthTest, CircuitOpensAfterFiveFailuresAndTriesAgainAfterAMinute)
{
    SourceHealth health;
    // Times are passed in, so a minute goes by without waiting. The fifth failure at t opens the
    // circuit until t + 60: t + 59 is skipped, t + 60 is not.
    const std::time_t t = 1'800'000'000;
    for (int i = 0; i < 4; ++i)
        health.failed(t, 10, "HTTP 500");
    EXPECT_FALSE(health.skipped(t).has_value());
    health.failed(t, 10, "HTTP 500");
    ASSERT_TRUE(health.skipped(t + 59).has_value());
    EXPECT_EQ(health.skipped(t + 59)->rfind("5 failures in a row: skipped until ", 0), 0u);
    EXPECT_FALSE(health.skipped(t + 60).has_value());  // one more try
    // The count of failures is not cleared when the minute ends, so this single failure opens the
    // circuit again, until t + 120. Only an answer sets the count back to 0.
    health.failed(t + 60, 10, "HTTP 500");             // fails: open again
    EXPECT_TRUE(health.skipped(t + 119).has_value());
    EXPECT_FALSE(health.skipped(t + 120).has_value());
    health.answered(t + 120, 35);  // answers: closed
    EXPECT_EQ(health.state().failures_in_row, 0);
    EXPECT_FALSE(health.skipped(t + 121).has_value());
    // The circuit is closed by now, so the reason given can come from the switch alone.
    health.set_enabled(false);
    EXPECT_EQ(health.skipped(t + 121), "turned off in Settings");
}

TEST_F(Sources, ACycleWaitsForOneTimeOutAtMostWhateverItTries)
{
    sources.timeouts = {1, 1};
    server.set_modes(R"({"*": "slow:5", "spot:*": "slow:5"})");
    const auto started = std::chrono::steady_clock::now();
    const PriceResult result = cycle();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.record);
    // Waiting out two sources one after the other, at a second each, would take 2 seconds or more.
    // The limit of 1800 ms therefore fails if their time-outs add up.
    EXPECT_LT(took, std::chrono::milliseconds(1800));
    EXPECT_NE(printed.find("XAU (spot): "), std::string::npos) << printed;

    // A quotes service that never answers still leaves the spot service time.
    server.set_modes(std::string(R"({"*": "slow:5", )") + kSpotPrices + "}");
    const auto again = std::chrono::steady_clock::now();
    // The slow quotes service must be given up early enough for the spot service to answer within
    // the same limit. The closes are passed so that gold at 4000, next to 3990, is believed at
    // once.
    const PriceResult failed_over = cycle(kCloses);
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(1800));
    ASSERT_TRUE(failed_over.record) << printed;
    EXPECT_EQ(failed_over.prices[0].as_double(), 4000.0);
    EXPECT_EQ(failed_over.origins[0].source, "spot price service");
}

// --- the judge of quotes ---

TEST(QuoteGuardTest, SuspiciousQuotesAreHeldUntilConfirmedOrRepeated)
{
    const std::optional<double> close = 4000.0;
    {
        QuoteGuard guard;
        const QuoteJudgement held = guard.judge(0, 5600, close, std::nullopt);  // +40 %
        EXPECT_EQ(held.verdict, QuoteVerdict::held);
        EXPECT_EQ(held.usd, 4000.0);  // the close stands
        EXPECT_EQ(held.note, "Gold quote held: +40.0 % from yesterday's close, waiting for a second source");
        // 5650 is 0.9 % away from 5600, so the second source bears the quote out and the quote
        // itself is used, not the second price. The held count stays at 1, as confirming does not
        // take back the earlier hold.
        const QuoteJudgement confirmed = guard.judge(0, 5600, close, 5650.0);  // within 2 %
        EXPECT_EQ(confirmed.verdict, QuoteVerdict::confirmed);
        EXPECT_EQ(confirmed.usd, 5600.0);
        EXPECT_EQ(guard.held_count(), 1);
        EXPECT_EQ(guard.confirmed_count(), 1);
    }
    {
        QuoteGuard guard;
        for (int cycle = 0; cycle < 5; ++cycle) {  // -90 %, and the second source says otherwise
            // Repeating does not help a quote the second source contradicts: five cycles alike are
            // all refused, although three would do without a second source. 400 against 4000 is
            // -90 %, and 4010 is used instead. Refusals count as held, hence 5 below.
            const QuoteJudgement refused = guard.judge(0, 400, close, 4010.0);
            EXPECT_EQ(refused.verdict, QuoteVerdict::refused) << cycle;
            EXPECT_EQ(refused.usd, 4010.0);
            EXPECT_TRUE(refused.second_used);
            EXPECT_EQ(refused.note, "Gold quote refused: -90.0 % from yesterday's close, the second source disagrees");
        }
        EXPECT_EQ(guard.held_count(), 5);
        EXPECT_EQ(guard.confirmed_count(), 0);
    }
    {
        QuoteGuard guard;  // no second source: the third alike cycle believes it
        EXPECT_EQ(guard.judge(1, 60, 50.0, std::nullopt).verdict, QuoteVerdict::held);
        EXPECT_EQ(guard.judge(1, 60.5, 50.0, std::nullopt).verdict, QuoteVerdict::held);
        // Alike does not mean equal: 60, 60.5 and 60.2 lie within 1 % of each other and about 20 %
        // above the close. The third is confirmed rather than held, so the held count ends at 2.
        const QuoteJudgement third = guard.judge(1, 60.2, 50.0, std::nullopt);
        EXPECT_EQ(third.verdict, QuoteVerdict::confirmed);
        EXPECT_EQ(third.usd, 60.2);
        EXPECT_EQ(guard.held_count(), 2);
        EXPECT_EQ(guard.confirmed_count(), 1);
        // Confirming 60.2 does not move the measure while there is a close: 61 is 22 % above 50
        // and has to wait again.
        EXPECT_EQ(guard.judge(1, 61, 50.0, std::nullopt).verdict, QuoteVerdict::held);  // still far from the close
    }
}

TEST(QuoteGuardTest, WithoutACloseTheFirstConfirmedPriceIsTheMeasure)
{
    // The first confirmed price, 1000, stays the measure: 1110 is 11 % above it and accepted, 1130
    // is 13 % above it and held, though only 1.8 % above 1110. Measured from the last price
    // instead, a quote could creep any distance in small steps.
    QuoteGuard guard;
    EXPECT_EQ(guard.judge(2, 1000, std::nullopt, 1005.0).verdict, QuoteVerdict::confirmed);  // a first quote
    EXPECT_EQ(guard.judge(2, 1110, std::nullopt, std::nullopt).verdict, QuoteVerdict::accepted);  // +11 %
    const QuoteJudgement held = guard.judge(2, 1130, std::nullopt, std::nullopt);  // +1.8 % from the last
    EXPECT_EQ(held.note, "Platinum quote held: +13.0 % from the first confirmed price, waiting for a second source");
    EXPECT_EQ(held.usd, 1110.0);  // the last price believed stands
}

TEST(QuoteGuardTest, WhatIsNoPriceIsNeverBelieved)
{
    // Infinity is greater than zero and NaN fails every comparison, so a plain test for zero or
    // less would let both through.
    for (const double bad : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
        QuoteGuard guard;
        guard.judge(0, 4000, std::nullopt, 4000.0);
        // Four cycles are one more than the three that confirm a repeated price, so repeating must
        // not make a bad value believed. The 4000 confirmed before the loop stands throughout.
        for (int cycle = 0; cycle < 4; ++cycle) {
            const QuoteJudgement held = guard.judge(0, bad, std::nullopt, std::nullopt);
            EXPECT_EQ(held.verdict, QuoteVerdict::held) << bad;
            EXPECT_EQ(held.usd, 4000.0) << bad;
            EXPECT_NE(held.note.find("not a positive price"), std::string::npos) << held.note;
        }
        // With a usable second price the judge does not stay on the old 4000 but takes 4050 and
        // marks it as coming from the second source.
        const QuoteJudgement second = guard.judge(0, bad, std::nullopt, 4050.0);
        EXPECT_EQ(second.usd, 4050.0) << bad;
        EXPECT_TRUE(second.second_used);
    }
}

TEST_F(Sources, ATickIsHeldThenConfirmedBySecondSourceInTheCycle)
{
    const std::array<std::optional<double>, 5> closes = {4000.0, 50.0, 1500.0, 1200.0, 5.0};
    // Four metals match their closes exactly, so gold, at 5600 against 4000, is the only one in
    // doubt.
    server.set_modes(R"({"GC=F": "ok:5600", "SI=F": "ok:50", "PL=F": "ok:1500", "PA=F": "ok:1200", "HG=F": "ok:5"})");
    PriceResult result = cycle(closes);  // the spot service answers 404
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.prices[0].as_double(), 4000.0);
    EXPECT_EQ(result.origins[0].source, "previous price (quote held)");
    ASSERT_EQ(result.held_notes.size(), 1u);
    EXPECT_EQ(result.held_notes[0], "Gold quote held: +40.0 % from yesterday's close, waiting for a second source");
    EXPECT_EQ(requests_to("/price/"), 1u);  // only the suspicious metal asked a second source

    // 5590 is within 0.2 % of 5600. This is only the second cycle with that quote, too early for
    // repetition to confirm it, so the spot service must have been asked again after its 404.
    server.set_modes(R"({"*": "ok:5600", "SI=F": "ok:50", "PL=F": "ok:1500", "PA=F": "ok:1200", "HG=F": "ok:5",
                         "spot:XAU": "spot:5590"})");
    result = cycle(closes);
    EXPECT_EQ(result.prices[0].as_double(), 5600.0);
    EXPECT_EQ(result.origins[0].source, "quotes service");
    EXPECT_TRUE(result.held_notes.empty());
    EXPECT_EQ(sources.guard.confirmed_count(), 1);
}

// A new folder has no daily close and no price believed: its first quote of
// each metal waits for the spot service's word or the next cycle's, so a
// +40 % tick is never the first snapshot.
TEST_F(Sources, AFirstQuoteIsRecordedOnlyOnceConfirmed)
{
    // Each case lists modes and expected gold side by side, so both lists need the same length.
    // One metal in doubt stops the whole record: in the first case the others agree at 100, yet
    // 5600 against 4000 records nothing. In the third, 4000 does not repeat 5600, so it takes one
    // more cycle at 4000. A first quote needs two cycles alike, a quote far from its close three.
    const struct {
        const char* name;
        std::vector<std::string> cycles;  // the modes of each cycle
        std::vector<std::optional<double>> gold;  // recorded gold per cycle; none: nothing recorded
    } cases[] = {
        {"the spot service disagrees, then agrees",
         {R"({"GC=F": "ok:5600", "*": "ok:100", "spot:XAU": "spot:4000", "spot:*": "spot:100"})",
          R"({"GC=F": "ok:4010", "*": "ok:100", "spot:XAU": "spot:4000", "spot:*": "spot:100"})"},
         {std::nullopt, 4010.0}},
        {"the spot service confirms at once",
         {R"({"GC=F": "ok:4010", "*": "ok:100", "spot:XAU": "spot:4000", "spot:*": "spot:100"})"}, {4010.0}},
        {"no second source: the tick is not repeated",
         {R"({"GC=F": "ok:5600", "*": "ok:100"})", R"({"GC=F": "ok:4000", "*": "ok:100"})",
          R"({"GC=F": "ok:4000", "*": "ok:100"})"},
         {std::nullopt, std::nullopt, 4000.0}},
        {"no second source: the next cycle repeats it",
         {R"({"*": "ok:100"})", R"({"*": "ok:100"})"}, {std::nullopt, 100.0}},
    };
    for (const auto& c : cases) {
        // New sources for each case, but the same ones for all its cycles: the judge must remember
        // the cycle before and know nothing of the previous case.
        PriceSources fresh;
        fresh.quotes_url = fresh.spot_url = server.url();
        for (size_t n = 0; n < c.cycles.size(); ++n) {
            server.set_modes(c.cycles[n]);
            SourceClients clients(fresh);
            ::testing::internal::CaptureStdout();
            const PriceResult result = fetch_prices(clients, {"USD", default_exchange_rates(), {}, false});
            ::testing::internal::GetCapturedStdout();
            // ASSERT ends the test on a mismatch, so the lines below read the expected gold or the
            // first note only when it is there.
            ASSERT_EQ(result.record, c.gold[n].has_value()) << c.name << ", cycle " << n;
            if (c.gold[n]) {
                EXPECT_EQ(result.prices[0].as_double(), *c.gold[n]) << c.name;
                EXPECT_EQ(result.origins[0].source, "quotes service") << c.name;
            } else {
                ASSERT_FALSE(result.held_notes.empty()) << c.name;  // the status line says why
            }
        }
    }
}

TEST_F(Sources, TheStatusLineNamesTheFirstQuotesThatWait)
{
    server.set_modes(R"({"*": "ok:100"})");  // the spot service answers 404
    const PriceResult result = cycle();
    EXPECT_FALSE(result.record);
    // The two literals join into one string: a single note names all the waiting metals in index
    // order, not one note for each.
    const std::vector<std::string> notes = {
        "First quotes held until a second source or the next cycle confirms them: Gold, Silver, Platinum, "
        "Palladium, Copper"};
    EXPECT_EQ(result.held_notes, notes);
    // The same quotes come a second time, which confirms all five even though the spot service
    // still has no answer.
    EXPECT_TRUE(cycle().record);
}

// A spot answer kept from an earlier cycle is the same answer, not a second
// opinion: it confirms no first quote.
TEST(QuoteGuardTest, AKeptAnswerDoesNotConfirmAFirstQuote)
{
    QuoteGuard guard;
    EXPECT_EQ(guard.judge(0, 4000, std::nullopt, std::nullopt).verdict, QuoteVerdict::held);
    // The last argument, false, marks the quote as not freshly fetched, so it does not count as
    // the repeat a first quote needs. It does not undo the first call either: the fresh quote
    // after it is confirmed. Nothing has been believed yet, so there is no price to give.
    const QuoteJudgement kept = guard.judge(0, 4000, std::nullopt, std::nullopt, false);
    EXPECT_EQ(kept.verdict, QuoteVerdict::held);
    EXPECT_FALSE(kept.usd);
    EXPECT_TRUE(kept.first);
    EXPECT_EQ(guard.judge(0, 4000, std::nullopt, std::nullopt).verdict, QuoteVerdict::confirmed);
}

TEST_F(Sources, PricesThatAreNoPricesFromEitherSource)
{
    // A quote that is no price gives way to the spot price, and to the standing 3900 if that is no
    // price either. A good quote of 4000 needs no spot price, being only 2.6 % above 3900. The
    // last row, with no readable quote and a negative spot price, fails the cycle.
    const struct {
        const char* quote;
        const char* spot;
        std::optional<double> gold;  // none: the cycle fails
    } cases[] = {
        {"ok:0", "spot:4000", 4000.0},  {"ok:-5", "spot:4000", 4000.0},     {"ok:null", "spot:4000", 4000.0},
        {"ok:0", "spot:NaN", 3900.0},   {"ok:-5", "spot:0", 3900.0},        {"ok:0", "spot:-1", 3900.0},
        {"ok:4000", "spot:NaN", 4000.0}, {"garbage", "spot:-1", std::nullopt},
    };
    for (const auto& c : cases) {
        PriceSources fresh;
        fresh.quotes_url = fresh.spot_url = server.url();
        // The result is not needed, only what the guard remembers: the matching second price
        // confirms 3900 at once. Gold then gets no close below, so this price is its measure.
        fresh.guard.judge(0, 3900, std::nullopt, 3900.0);  // the price standing from a cycle before
        server.set_modes(std::string(R"({"GC=F": ")") + c.quote + R"(", "*": "ok:100", "spot:XAU": ")" + c.spot + "\"}");
        SourceClients clients(fresh);
        ::testing::internal::CaptureStdout();
        const PriceResult result =
            fetch_prices(clients, {"USD", default_exchange_rates(), {std::nullopt, 100.0, 100.0, 100.0, 100.0}, false});
        ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(result.record, c.gold.has_value()) << c.quote << " " << c.spot;
        if (c.gold) {
            EXPECT_EQ(result.prices[0].as_double(), *c.gold) << c.quote << " " << c.spot;
        }
        // Checked for the failed cycle too: even when nothing is recorded, the price left in the
        // result must be positive.
        EXPECT_GT(result.prices[0].as_double(), 0) << c.quote << " " << c.spot;
    }
}

// --- the ECB's reference rates ---

TEST(EcbRatesTest, TheDailyFileGivesRatesPerDollar)
{
    // The arguments after the day are its dollar and NZD rates per euro. The helper supplies the
    // others, such as 0.84 for GBP and 1.62 for AUD in the sums below.
    const EcbRates read = read_ecb_xml(ecb_xml(ecb_day("2026-12-15", 1.05, 1.80)));
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.days.size(), 1u);
    std::string error;
    const auto rates = dollar_rates(read.days[0], error);
    ASSERT_TRUE(rates) << error;
    // Units per euro over the dollar's units per euro: NZD per USD = 1.80 / 1.05.
    EXPECT_DOUBLE_EQ(rates->at("NZD"), 1.80 / 1.05);
    EXPECT_NEAR(rates->at("NZD"), 1.714286, 1e-6);
    // The euro is the base of the table, so its own rate is 1 before dividing by the dollar's
    // 1.05.
    EXPECT_DOUBLE_EQ(rates->at("EUR"), 1 / 1.05);
    EXPECT_DOUBLE_EQ(rates->at("GBP"), 0.84 / 1.05);
    EXPECT_DOUBLE_EQ(rates->at("AUD"), 1.62 / 1.05);
    EXPECT_EQ(rates->at("USD"), 1.0);

    // Double quotes as well as single, several days newest first.
    const EcbRates ninety = read_ecb_xml(ecb_xml(
        "<Cube time=\"2026-12-15\"><Cube currency=\"USD\" rate=\"1.05\"/></Cube>" + ecb_day("2026-12-14", 1.04, 1.79)));
    ASSERT_TRUE(ninety.ok) << ninety.error;
    ASSERT_EQ(ninety.days.size(), 2u);
    EXPECT_EQ(ninety.days[1].day, "2026-12-14");
    EXPECT_FALSE(dollar_rates(ninety.days[0], error));
    EXPECT_EQ(error, "the reference rates of 2026-12-15 have no NZD");
}

TEST(EcbRatesTest, MalformedOrHostileXmlIsRefusedWithAReason)
{
    // Entities built from entities grow when expanded: one &lol2; becomes four times lol. The
    // reason expected is the document type itself, for this text and for the one that names an
    // outside file.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
        "<Envelope><Cube><Cube time='2026-12-15'><Cube currency='USD' rate='&lol2;'/></Cube></Cube></Envelope>";
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE x SYSTEM \"file:///etc/passwd\"><Envelope>&xxe;</Envelope>";
    std::string deep;
    for (int i = 0; i < 50; ++i)
        deep += "<Cube>";
    // Some cases are nearly right: 2026-02-30 has the form of a date but is on no calendar, and
    // 1,05 starts with a valid number. The last is one byte over the limit and all blanks, so the
    // size has to be named rather than the missing XML.
    const struct {
        std::string xml;
        const char* reason;
    } cases[] = {
        {ecb_xml(ecb_day("2026-12-15", 1.05, 1.8)).substr(0, 300), "not well-formed XML"},
        {"<html>Service unavailable", "not well-formed XML"},
        {laughs, "declares a document type"},
        {external, "declares a document type"},
        {deep, "nested deeper"},
        {ecb_xml("<Cube time='2026-02-30'/>"), "'2026-02-30' is not a day"},
        {ecb_xml("<Cube time='2026-12-15'><Cube currency='USD' rate='1,05'/></Cube>"), "is not a positive number"},
        {ecb_xml("<Cube time='2026-12-15'><Cube currency='USD' rate='-1'/></Cube>"), "is not a positive number"},
        {ecb_xml("<Cube currency='USD' rate='1.05'/>"), "outside a day"},
        {ecb_xml(""), "hold no day"},
        {std::string(kMaxEcbBytes + 1, ' '), "larger than 32 MiB"},
    };
    for (const auto& c : cases) {
        const EcbRates read = read_ecb_xml(c.xml);
        EXPECT_FALSE(read.ok) << c.reason;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        // A refused text leaves no days behind, not even those read before the fault.
        EXPECT_TRUE(read.days.empty());
    }
}

TEST_F(Sources, RatesFromTheEcbWhenTheQuotesServiceFailsAndNothingChangesWhenItIsBad)
{
    const ExchangeRates current = default_exchange_rates();
    server.set_modes(R"({"*": "fail", "ecb:eurofxref-daily.xml": )" +
                     quoted("body:" + ecb_xml(ecb_day("2026-12-15", 1.05, 1.80))) + "}");
    SourceClients clients(sources);
    const RatesResult fetched = fetch_rates_with_failover(clients, current);
    ASSERT_TRUE(fetched.ok) << fetched.error;
    EXPECT_EQ(fetched.source, "ECB reference rate");
    EXPECT_EQ(fetched.date, "2026-12-15");
    EXPECT_DOUBLE_EQ(fetched.rates.at("NZD"), 1.80 / 1.05);

    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaa\">]><Envelope>&a;</Envelope>";
    // Each of these answers arrives but is turned down by the reader, so the quotes service has
    // failed and the ECB has not helped.
    for (const std::string& mode : {std::string("bigxml:50"), "body:" + laughs, std::string("body:<Envelope><Cube>")}) {
        server.set_modes(R"({"*": "fail", "ecb:eurofxref-daily.xml": )" + quoted(mode) + "}");
        const RatesResult refused = fetch_rates_with_failover(clients, current);
        EXPECT_FALSE(refused.ok) << mode.substr(0, 20);
        // A failed fetch hands back the rates it was given, so a caller that stores the result
        // changes nothing.
        EXPECT_EQ(refused.rates, current);
        // The error gives both reasons in the order the sources were tried. Only its start is
        // compared, because the ECB's reason differs from case to case.
        EXPECT_EQ(refused.error.rfind("NZD=X: HTTP 500 Internal Server Error; ECB: ", 0), 0u) << refused.error;
    }
}

TEST_F(Sources, TheArchivesRateGapsAreFilledFromTheEcbHistory)
{
    // Gold on three days; the quotes service has the NZD rate of the middle
    // one only and no AUD rate at all.
    const std::string history = ecb_xml(ecb_day("2020-01-04", 1.10, 1.65) + ecb_day("2020-01-03", 1.11, 1.66) +
                                        ecb_day("2020-01-02", 1.12, 1.67));
    // Gold's three days decide which days the rates must cover. The EUR and GBP series have all
    // three already, so only NZD and AUD have gaps to fill.
    server.set_modes(R"({"GC=F": "days:2020-01-02:2000,2001,2002", "SI=F": "ok:20", "PL=F": "ok:900",
        "PA=F": "ok:1000", "HG=F": "ok:4", "NZD=X": "days:2020-01-03:1.5", "AUD=X": "fail",
        "EUR=X": "days:2020-01-02:0.9,0.9,0.9", "GBP=X": "days:2020-01-02:0.8,0.8,0.8",
        "ecb:eurofxref-hist-90d.xml": )" + quoted("body:" + history) + "}");
    SourceClients clients(sources);
    const ArchiveFetch fetched = fetch_archive(clients, empty_archive(), "1mo");
    ASSERT_TRUE(fetched.ok) << fetched.error;
    const auto& nzd = fetched.archive.of("NZD=X")->days;
    ASSERT_EQ(nzd.size(), 3u);
    EXPECT_DOUBLE_EQ(nzd[0].second, 1.67 / 1.12);  // filled
    // The ECB's figure for this day would be 1.66 / 1.11, about 1.495, so an exact 1.5 shows that
    // filling does not overwrite.
    EXPECT_EQ(nzd[1].second, 1.5);                 // the quotes service's own day stays
    EXPECT_DOUBLE_EQ(nzd[2].second, 1.65 / 1.10);
    const auto& aud = fetched.archive.of("AUD=X")->days;
    ASSERT_EQ(aud.size(), 3u);
    EXPECT_DOUBLE_EQ(aud[0].second, 1.62 / 1.12);
    EXPECT_EQ(fetched.archive.of("EUR=X")->days[0].second, 0.9);  // complete series untouched

    // Neither source has the AUD rate: the fetch fails and keeps nothing.
    server.set_modes(R"({"AUD=X": "fail", "*": "ok:1.5", "ecb:*": "fail"})");
    // The fetch starts from an empty archive again, so the AUD days filled above cannot hide the
    // gap. The other symbols answer, which leaves AUD as the one cause of failure.
    const ArchiveFetch failed = fetch_archive(clients, empty_archive(), "1mo");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "AUD=X: HTTP 500 Internal Server Error; ECB: HTTP 500 Internal Server Error");
}

// --- where the prices came from ---

TEST(PriceProvenance, StalePricesWarnOnWeekdaysAndOnlyTellTheAgeAtWeekends)
{
    // All ages are counted from this one record and rounded down: 09:46:00 to 12:00:30 is 2 h 14
    // min, without the 30 seconds. Saturday noon is 3 d 2 h later and gets no warning sign, Monday
    // at 09:47 is 5 d 0 h later and does.
    RecordList history(1, JsonValue::object());
    history[0].set("timestamp", JsonValue::text("2026-12-16 09:46:00"));  // a Wednesday
    const struct {
        const char* now;
        std::optional<std::string> said;
    } cases[] = {
        {"2026-12-16 10:15:00", std::nullopt},  // 29 minutes: fresh
        {"2026-12-16 12:00:30", "⚠ Prices from 2 h 14 min ago: no source answered"},
        {"2026-12-19 12:00:00", "Prices from 3 d 2 h ago"},  // a Saturday
        {"2026-12-21 09:47:00", "⚠ Prices from 5 d 0 h ago: no source answered"},
    };
    for (const auto& c : cases) {
        const auto stale = stale_prices(history, *moment_of_stamp(c.now));
        ASSERT_EQ(stale.has_value(), c.said.has_value()) << c.now;
        if (stale) {
            EXPECT_EQ(stale->text, *c.said);
            // The flag and the sign in the text have to agree, so the expected flag is taken from
            // the expected text.
            EXPECT_EQ(stale->warning, c.said->rfind("⚠", 0) == 0);
        }
    }
    EXPECT_FALSE(stale_prices({}, *moment_of_stamp("2026-12-16 12:00:00")));
}

TEST(PriceProvenance, TheTooltipNamesEachSourceAndTheRates)
{
    PriceResult result;
    result.currency = "NZD";
    result.record = true;
    const std::time_t at = *moment_of_stamp("2026-12-16 14:02:10");
    // Silver, at index 1, is the one metal from the other source, so a mix-up of origins would
    // show in the text. Copper is priced by the pound, the other four by the ounce.
    for (size_t i = 0; i < 5; ++i) {
        result.prices[i] = Number::of_real(100.0 * (i + 1));
        result.origins[i] = {i == 1 ? "spot price service" : "quotes service", at};
    }
    EXPECT_EQ(price_origins_text(result, {1.7012, "2026-12-15", "ECB reference rate"}),
              "Gold 100.00 NZD/oz — quotes service, 14:02:10\n"
              "Silver 200.00 NZD/oz — spot price service, 14:02:10\n"
              "Platinum 300.00 NZD/oz — quotes service, 14:02:10\n"
              "Palladium 400.00 NZD/oz — quotes service, 14:02:10\n"
              "Copper 500.00 NZD/lb — quotes service, 14:02:10\n"
              "NZD rate 1.7012 — ECB reference rate of 2026-12-15");
    // The origins still name the services that answered. Once nothing is recorded, the text must
    // pass over them and call the prices fallback prices.
    result.record = false;
    const std::string offline = price_origins_text(result, {1.65, "", ""});
    EXPECT_NE(offline.find("Gold 100.00 NZD/oz — fallback price: no source answered\n"), std::string::npos);
    EXPECT_NE(offline.find("NZD rate 1.6500 — built-in table, not fetched yet"), std::string::npos);
}

}  // namespace
}  // namespace velmora
