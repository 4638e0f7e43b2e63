// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "prices/price_fetch.h"
#include "prices/price_sources.h"
#include "prices/quotes_client.h"
#include "support/fake_quotes_server.h"

namespace velmora {
namespace {

using test::FakeQuotesServer;

// GoogleTest builds this fixture anew for each test, so the server's modes and the rate limit
// start fresh. Within one test the limit is shared by every client that lookup makes, so a block
// set by one call would also hold for the next.
class QuotesClientTest : public ::testing::Test {
protected:
    QuoteLookup lookup(const std::string& mode, QuotesClient::Timeouts timeouts = {})
    {
        // The mode is pasted into the JSON as it stands, so it must hold no quote or backslash.
        // The "*" entry applies it to whichever symbol is asked for.
        server.set_modes(R"({"*": ")" + mode + R"("})");
        QuotesClient client(server.url(), rate_limit, timeouts);
        return client.last_close("GC=F");
    }

    FakeQuotesServer server;
    RateLimit rate_limit;
};

TEST_F(QuotesClientTest, AnswersOverHttp)
{
    // An answer without a usable close is still a success, with an empty last_close; a failed call
    // is told apart by ok alone. With several closes the last that is not null counts: 2650.5,
    // 2655.25, null gives 2655.25.
    const struct {
        const char* mode;
        bool ok;
        std::optional<double> close;
        const char* error_part;
    } cases[] = {
        {"ok:2650.5", true, 2650.5, nullptr},
        {"ok:2650.5,2655.25,null", true, 2655.25, nullptr},
        {"ok:null,null", true, std::nullopt, nullptr},
        {"norows", true, std::nullopt, nullptr},
        {"chart_error", false, std::nullopt, "GC=F: the service reports an error: Not Found"},
        {"notfound", false, std::nullopt, "GC=F: HTTP 404 Not Found (the service reports an error"},
        {"fail", false, std::nullopt, "GC=F: HTTP 500 Internal Server Error"},
        {"garbage", false, std::nullopt, "GC=F: the answer is not JSON"},
        {"wrongshape", false, std::nullopt, "GC=F: the answer has rows but no closing prices"},
        {"huge", false, std::nullopt, "GC=F: the answer is larger than 1 MiB"},
        // Once a stack overflow in the worker.
        {"deep", false, std::nullopt, "GC=F: the answer is not JSON: nesting deeper than 512 levels (line 1, column 532)"},
    };
    for (const auto& c : cases) {
        const QuoteLookup result = lookup(c.mode);
        EXPECT_EQ(result.ok, c.ok) << c.mode << ": " << result.error;
        EXPECT_EQ(result.last_close, c.close) << c.mode;
        if (c.error_part) {
            // rfind from position 0 can match only at the start, so this is a prefix test: the
            // message must begin with the symbol and the cause, and whatever follows is left open.
            EXPECT_EQ(result.error.rfind(c.error_part, 0), 0u) << c.mode << ": " << result.error;
        }
    }
}

TEST_F(QuotesClientTest, AsksForTheDailyChartAsABrowser)
{
    ASSERT_TRUE(lookup("ok:1").ok);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v8/finance/chart/GC=F?range=1d&interval=1d");
    EXPECT_EQ(requests[0].user_agent.rfind("Mozilla/5.0", 0), 0u) << requests[0].user_agent;
}

TEST_F(QuotesClientTest, DailyClosesOverARangeWithTheirOwnSizeBound)
{
    // A symbol's own entry goes before "*", so GC=F gets the three MiB answer here while GBP=X
    // gets seventeen.
    server.set_modes(R"({"NZD=X": "ok:1.61,null,1.63", "*": "huge:3", "GBP=X": "huge:17", "EUR=X": "fail"})");
    QuotesClient client(server.url(), rate_limit);
    const DailyLookup days = client.daily_closes("NZD=X", "5y");
    ASSERT_TRUE(days.ok) << days.error;
    // A day without a close keeps its place with an empty value rather than being dropped, so the
    // closes stay beside their own dates.
    EXPECT_EQ(days.days, (std::vector<std::pair<std::string, std::optional<double>>>{
                             {"2020-01-02", 1.61}, {"2020-01-03", std::nullopt}, {"2020-01-04", 1.63}}));
    EXPECT_EQ(server.requests().back().path, "/v8/finance/chart/NZD=X?range=5y&interval=1d");

    // Three MiB pass the daily bound (and are no chart); seventeen do not.
    EXPECT_EQ(client.daily_closes("GC=F", "max").error, "GC=F: the answer has no chart");
    EXPECT_EQ(client.daily_closes("GBP=X", "1mo").error, "GBP=X: the answer is larger than 16 MiB");
    EXPECT_EQ(client.daily_closes("EUR=X", "1mo").error, "EUR=X: HTTP 500 Internal Server Error");
    // The same answer that passed the size bound of daily_closes above is refused here, which
    // shows that the two calls have separate bounds on one client.
    EXPECT_EQ(client.last_close("GC=F").error, "GC=F: the answer is larger than 1 MiB");
}

TEST_F(QuotesClientTest, TransportFailureNamesTheSymbolAndCause)
{
    // Relies on nothing listening on this local port, so the connection itself fails and there is
    // no HTTP status to report.
    QuotesClient client("http://127.0.0.1:9", rate_limit);
    const QuoteLookup result = client.last_close("SI=F");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind("SI=F: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find("127.0.0.1"), std::string::npos) << result.error;
}

TEST_F(QuotesClientTest, SlowAnswerRunsIntoTheTimeout)
{
    const auto started = std::chrono::steady_clock::now();
    const QuoteLookup result = lookup("slow:10", {1, 1});
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
    // Well above the one second allowed, so that a busy machine does not fail the test, yet low
    // enough to show that the call was cut short.
    EXPECT_LT(waited, std::chrono::seconds(5));
    // The defaults are checked by value, since waiting for them to run out would hold up the tests
    // for many seconds.
    EXPECT_EQ(QuotesClient::Timeouts{}.connect_seconds, 10);
    EXPECT_EQ(QuotesClient::Timeouts{}.total_seconds, 20);
}

TEST_F(QuotesClientTest, RateLimitKeepsLaterCallsAway)
{
    const struct {
        const char* mode;
        long min_wait;
        long max_wait;
    } cases[] = {
        {"ratelimit:120", 119, 121},
        {"ratelimit", 59, 61},  // no Retry-After: a minute
        // A far date or a number beyond any integer waits an hour at most.
        {"ratelimit:Fri, 31 Dec 9999 23:59:59 GMT", 3599, 3600},
        {"ratelimit:99999999999999999999", 3599, 3600},
        {"ratelimit:3600", 3599, 3600},
    };
    for (const auto& c : cases) {
        // Each case needs its own limit: with a shared one, the block left by the case before
        // would keep this case's first call from reaching the server.
        RateLimit fresh;
        server.set_modes(R"({"*": ")" + std::string(c.mode) + R"("})");
        server.clear_requests();
        QuotesClient client(server.url(), fresh);
        // Read before the call, so the wait may come out a second longer than the header says if
        // the clock ticks in between; the ranges for 120 and for the default minute leave room for
        // that.
        const std::time_t now = std::time(nullptr);
        const QuoteLookup first = client.last_close("GC=F");
        EXPECT_FALSE(first.ok);
        EXPECT_NE(first.error.find("GC=F: rate limited by the quotes service until "), std::string::npos)
            << first.error;
        const auto until = fresh.blocked_until(now);
        ASSERT_TRUE(until.has_value()) << c.mode;
        EXPECT_GE(*until - now, c.min_wait) << c.mode;
        EXPECT_LE(*until - now, c.max_wait) << c.mode;

        // The server would now answer well, so a second failure can come only from the client's
        // own block. Asking for another symbol shows that the block covers the whole service and
        // not just GC=F.
        server.set_modes(R"({"*": "ok:1"})");
        const QuoteLookup second = client.last_close("SI=F");
        EXPECT_FALSE(second.ok) << c.mode;
        EXPECT_EQ(server.requests().size(), 1u) << c.mode;  // the second never reached the service
    }
}

class FetchPricesTest : public QuotesClientTest {
protected:
    // closes: the daily archive's newest, which the quotes are measured by.
    PriceResult fetch(const std::string& modes, const std::string& currency,
                      const std::array<std::optional<double>, 5>& closes)
    {
        // The modes are a whole JSON object here, unlike the single mode that lookup takes, so
        // that one metal can fail while the others answer.
        server.set_modes(modes);
        PriceSources sources;
        sources.quotes_url = server.url();
        SourceClients clients(sources);
        return fetch_prices(clients, {currency, default_exchange_rates(), closes, false});
    }
};

TEST_F(FetchPricesTest, ConvertsTheFiveClosesFromUsd)
{
    // The closes equal the quotes, so the measuring against the archive has no reason to hold one
    // back and the test sees the conversion alone.
    const PriceResult result = fetch(
        R"({"GC=F": "ok:2000", "SI=F": "ok:25", "PL=F": "ok:900", "PA=F": "ok:1000", "HG=F": "ok:4"})", "NZD",
        {2000.0, 25.0, 900.0, 1000.0, 4.0});
    EXPECT_TRUE(result.record);
    EXPECT_EQ(result.currency, "NZD");
    // The expected values divide and multiply in this order because they are compared exactly;
    // another order could differ in the last bit of a double.
    const double expected[] = {2000 / 1.0 * 1.65, 25 / 1.0 * 1.65, 900 / 1.0 * 1.65, 1000 / 1.0 * 1.65,
                               4 / 1.0 * 1.65};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(result.prices[i].is_integer);
        EXPECT_EQ(result.prices[i].real, expected[i]) << i;
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_NE(requests[4].path.find("/HG=F?"), std::string::npos);
}

TEST_F(FetchPricesTest, NoRowsTakesTheFallback)
{
    // An answer without rows is no failure, so gold alone takes its fallback, the others keep
    // their quotes and the result may still be recorded. In USD that fallback stays the integer
    // 1950.
    const PriceResult result =
        fetch(R"({"GC=F": "norows", "*": "ok:100"})", "USD", {std::nullopt, 100.0, 100.0, 100.0, 100.0});
    EXPECT_TRUE(result.record);
    ASSERT_TRUE(result.prices[0].is_integer);
    EXPECT_EQ(result.prices[0].integer, 1950);
    EXPECT_EQ(result.prices[1].real, 100.0);
}

TEST_F(FetchPricesTest, OneFailureGivesTheFallbacksForDisplayOnly)
{
    ::testing::internal::CaptureStdout();
    const PriceResult result = fetch(R"({"PA=F": "fail", "*": "ok:100"})", "NZD", {100.0, 100.0, 100.0, 100.0, 100.0});
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.record);
    // The spot service (a closed port here) was asked in its place.
    EXPECT_EQ(printed.rfind("Error getting prices: PA=F: HTTP 500 Internal Server Error; XPD (spot): ", 0), 0u)
        << printed;
    // Gold was answered with 100 before palladium failed, yet it shows the fallback: one failed
    // metal replaces all five prices, so fetched and fallback values are not mixed.
    EXPECT_EQ(result.prices[0].real, 1950 / 1.0 * 1.65);
    EXPECT_EQ(result.prices[4].real, 3.8 / 1.0 * 1.65);
    EXPECT_EQ(server.requests().size(), 4u);  // stops at the failing metal
}

TEST_F(FetchPricesTest, DeeplyNestedAnswerIsAFailedCallAndNothingToRecord)
{
    ::testing::internal::CaptureStdout();
    const PriceResult result = fetch(R"({"SI=F": "deep", "*": "ok:100"})", "USD", {100.0, 100.0, 100.0, 100.0, 100.0});
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.record);
    EXPECT_EQ(printed.rfind("Error getting prices: SI=F: the answer is not JSON: nesting deeper than 512 levels", 0), 0u)
        << printed;
    // The gold quote of 100 had already arrived; the fallback here shows that it was discarded
    // along with the unreadable silver answer.
    EXPECT_EQ(result.prices[0].integer, 1950);
}

}  // namespace
}  // namespace velmora
