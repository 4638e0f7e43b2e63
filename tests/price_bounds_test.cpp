// SPDX-License-Identifier: GPL-3.0-or-later
// No answer of any source, nor any close the archive holds, can put an
// impossible price or rate into the history; a quote that walks a step at a
// time is measured from a fixed point.
#include <gtest/gtest.h>

#include <cmath>

#include "ledger/rate_basis.h"
#include "prices/archive_fetch.h"
#include "prices/exchange_rate_fetch.h"
#include "prices/price_bounds.h"
#include "prices/price_fetch.h"
#include "prices/price_sources.h"
#include "support/ecb_answers.h"
#include "support/fake_quotes_server.h"

namespace velmora {
namespace {

using test::ecb_xml;
using test::FakeQuotesServer;
using test::quoted;

const std::array<std::optional<double>, 5> kCloses = {3990.0, 49.5, 1490.0, 1210.0, 4.9};
constexpr const char* kGoodQuotes = R"("GC=F": "ok:4000", "SI=F": "ok:50", "PL=F": "ok:1500", "PA=F": "ok:1200",
    "HG=F": "ok:5", "NZD=X": "ok:1.7", "AUD=X": "ok:1.5", "EUR=X": "ok:0.9", "GBP=X": "ok:0.8")";
constexpr const char* kGoodSpot = R"("spot:XAU": "spot:4000", "spot:XAG": "spot:50", "spot:XPT": "spot:1500",
    "spot:XPD": "spot:1200", "spot:HG": "spot:5")";

// The good answers, then the given modes over them.
std::string modes_of(const std::string& over) { return std::string("{") + kGoodQuotes + ", " + kGoodSpot + ", " + over + "}"; }

// One ECB day whose rates per euro are given as the bank would write them.
std::string ecb_day_of(const std::string& day, const std::string& usd, const std::string& nzd)
{
    return "<Cube time='" + day + "'><Cube currency='USD' rate='" + usd + "'/><Cube currency='GBP' rate='0.84'/>" +
           "<Cube currency='AUD' rate='1.62'/><Cube currency='NZD' rate='" + nzd + "'/></Cube>";
}

class Bounds : public ::testing::Test {
protected:
    Bounds() { point(sources); }
    void point(PriceSources& at)
    {
        at.quotes_url = at.spot_url = server.url();
        at.ecb_url = server.url() + "/ecb";
    }
    PriceResult cycle(PriceSources& at, const std::array<std::optional<double>, 5>& closes, bool rates_first,
                      const std::string& currency = "USD")
    {
        SourceClients clients(at);
        ::testing::internal::CaptureStdout();
        PriceResult result = fetch_prices(clients, {currency, default_exchange_rates(), closes, rates_first});
        ::testing::internal::GetCapturedStdout();
        return result;
    }
    static std::string notes_of(const PriceResult& result)
    {
        std::string all;
        for (const std::string& note : result.held_notes)
            all += note + "\n";
        return all;
    }

    FakeQuotesServer server;
    PriceSources sources;
};

// Three cycles in a new folder (no close, nothing believed) and three with
// the archive's closes: an absurd value is never recorded, whichever source
// gave it, and the status line names the source and the value.
TEST_F(Bounds, AbsurdValuesFromAnySourceAreNeverRecorded)
{
    const struct {
        const char* name;
        std::string modes;
        const char* note;  // what the status line says of it
    } cases[] = {
        {"gold 1e308 from the quotes service", modes_of(R"("GC=F": "ok:1e308", "spot:XAU": "notfound")"),
         "Gold from the quotes service left out: 1e+308 USD/oz is outside 100 to 100000"},
        {"gold 1e308 from the spot service, quotes down", modes_of(R"("GC=F": "fail", "spot:XAU": "spot:1e308")"),
         "Gold from the spot price service left out: 1e+308 USD/oz is outside 100 to 100000"},
        {"gold 1e-300 from the quotes service", modes_of(R"("GC=F": "ok:1e-300", "spot:XAU": "notfound")"),
         "Gold from the quotes service left out: 1e-300 USD/oz is outside 100 to 100000"},
        {"silver 1e6 from both", modes_of(R"("SI=F": "ok:1e6", "spot:XAG": "spot:1e6")"),
         "Silver from the spot price service left out: 1e+06 USD/oz is outside 1 to 2000"},
        {"gold 5e-324 from the spot service, quotes down", modes_of(R"("GC=F": "fail", "spot:XAU": "spot:5e-324")"),
         "Gold from the spot price service left out: 4.94066e-324 USD/oz is outside 100 to 100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.set_modes(c.modes);
        for (const bool with_closes : {false, true}) {
            PriceSources fresh;
            point(fresh);
            for (int n = 0; n < 3; ++n) {
                const PriceResult result = cycle(fresh, with_closes ? kCloses : std::array<std::optional<double>, 5>{},
                                                 false);
                EXPECT_NE(notes_of(result).find(c.note), std::string::npos) << notes_of(result);
                if (!result.record)
                    continue;
                for (size_t metal = 0; metal < 5; ++metal)
                    EXPECT_TRUE(metal_price_in_range(metal, result.prices[metal].as_double()))
                        << kMetalNames[metal] << " recorded at " << result.prices[metal].as_double();
            }
        }
    }
}

// Rates from the quotes service, from the ECB's daily file or its history:
// out of their range, the update fails and the prices are converted at the
// rates in use; the archive keeps no such close.
TEST_F(Bounds, AbsurdRatesAreNeverAdopted)
{
    const auto ecb = [](const std::string& usd, const std::string& nzd, const std::string& day = "2026-12-15") {
        return std::string(R"("ecb:eurofxref-daily.xml": )") + quoted("body:" + ecb_xml(ecb_day_of(day, usd, nzd)));
    };
    const struct {
        const char* name;
        std::string modes;
        const char* error;  // the start of the failed update's reason
    } cases[] = {
        {"NZD 1e300 from the quotes service, ECB down", std::string("{") + kGoodQuotes + R"(, "NZD=X": "ok:1e300"})",
         "NZD=X: NZD 1e+300 per dollar is outside 0.33 to 8.25; ECB"},
        {"NZD 1e-6 from the quotes service, ECB down", std::string("{") + kGoodQuotes + R"(, "NZD=X": "ok:1e-6"})",
         "NZD=X: NZD 1e-06 per dollar is outside 0.33 to 8.25; ECB"},
        {"ECB: 1e300 NZD per euro", R"({"NZD=X": "fail", "*": "ok:100", )" + ecb("1.05", "1e300") + "}",
         "NZD=X: HTTP 500 Internal Server Error; ECB: the reference rates of 2026-12-15 give NZD "},
        {"ECB: a dollar of 1e-300 euro", R"({"NZD=X": "fail", "*": "ok:100", )" + ecb("1e-300", "1.8") + "}",
         "NZD=X: HTTP 500 Internal Server Error; ECB: the reference rates of 2026-12-15 give "},
        {"ECB: rates of 9999-12-31", R"({"NZD=X": "fail", "*": "ok:100", )" + ecb("1.05", "1.8", "9999-12-31") + "}",
         "NZD=X: HTTP 500 Internal Server Error; ECB: the rates are dated 9999-12-31, after tomorrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.set_modes(c.modes);
        SourceClients clients(sources);
        const RatesResult rates = fetch_rates_with_failover(clients, default_exchange_rates());
        EXPECT_FALSE(rates.ok);
        EXPECT_EQ(rates.error.rfind(c.error, 0), 0u) << rates.error;

        // The first cycle of a new folder asks for the rates first.
        PriceSources fresh;
        point(fresh);
        fresh.guard.judge(0, 4000, std::nullopt, 4000.0);
        const PriceResult result = cycle(fresh, kCloses, true, "NZD");
        EXPECT_FALSE(result.fetched_rates);
        if (rates.error.find(" is outside ") != std::string::npos) {
            EXPECT_NE(notes_of(result).find("Exchange rates left out: "), std::string::npos) << notes_of(result);
        }
        if (result.record) {
            EXPECT_LT(result.prices[0].as_double(), 100000 * default_exchange_rates().at("NZD"));
        }
    }
}

TEST_F(Bounds, TheArchiveKeepsNoCloseOutOfRangeAndAdoptsNone)
{
    server.set_modes(R"({"GC=F": "days:2026-12-01:4000,1e308,4010", "NZD=X": "days:2026-12-01:1.7,2650,1.71",
                         "SI=F": "ok:50", "PL=F": "ok:1500", "PA=F": "ok:1200", "HG=F": "ok:5",
                         "AUD=X": "days:2026-12-01:1.5,1.5,1.5", "EUR=X": "days:2026-12-01:0.9,0.9,0.9",
                         "GBP=X": "days:2026-12-01:0.8,0.8,0.8"})");
    SourceClients clients(sources);
    const ArchiveFetch fetched = fetch_archive(clients, empty_archive(), "1mo");
    ASSERT_TRUE(fetched.ok) << fetched.error;
    EXPECT_EQ(fetched.left_out, 2u);
    for (const char* symbol : {"GC=F", "NZD=X"}) {
        const auto& days = fetched.archive.of(symbol)->days;
        ASSERT_EQ(days.size(), 2u) << symbol;
        EXPECT_EQ(days[1].first, "2026-12-03") << symbol;
    }

    // A file's newest closes out of range: the rate is not adopted, the close is no measure.
    DailyArchive hand_edited = empty_archive();
    hand_edited.of("NZD=X").days = {{"2026-12-15", 2650.0}};
    hand_edited.of("EUR=X").days = {{"2026-12-15", 0.91}};
    const RateBasis adopted = newer_rates(kept_rates(std::nullopt), hand_edited);
    EXPECT_EQ(adopted.rates.at("NZD"), default_exchange_rates().at("NZD"));
    EXPECT_EQ(adopted.rates.at("EUR"), 0.91);
    QuoteGuard guard;
    const QuoteJudgement first = guard.judge(0, 1e5, 1e308, std::nullopt);
    EXPECT_EQ(first.verdict, QuoteVerdict::held);
    EXPECT_FALSE(first.usd);
    EXPECT_TRUE(first.first);
}

// A quote rising a step each cycle, with and without a daily close, with
// and without a second source that still says the true price: never more
// than 12 % above where it began, however many cycles.
TEST(QuoteWalks, AWalkingQuoteIsMeasuredFromAFixedPoint)
{
    const struct {
        const char* name;
        double step;
        std::optional<double> close;
        bool second_answers;
    } cases[] = {
        {"+10 % a cycle, no close, second source down", 0.10, std::nullopt, false},
        {"+10 % a cycle, no close, second source says 4000", 0.10, std::nullopt, true},
        {"+1.9 % a cycle, no close, second source down", 0.019, std::nullopt, false},
        {"+1.9 % a cycle, a close, second source down", 0.019, 4000.0, false},
        {"+1.9 % a cycle, a close, second source says 4000", 0.019, 4000.0, true},
        {"+10 % a cycle, a close, second source down", 0.10, 4000.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuoteGuard guard;
        ASSERT_EQ(guard.judge(0, 4000, c.close, 4000.0).usd, 4000.0);  // the walk's first step, confirmed
        double highest = 0;
        for (int n = 1; n <= 20; ++n) {
            const double quote = 4000 * std::pow(1 + c.step, n);
            const QuoteJudgement judged =
                guard.judge(0, quote, c.close, c.second_answers ? std::optional<double>(4000.0) : std::nullopt);
            ASSERT_TRUE(judged.usd);
            highest = std::max(highest, *judged.usd);
        }
        EXPECT_LE(highest, 4000 * 1.12);
    }
    // A market that did move is believed once the second source agrees.
    QuoteGuard guard;
    guard.judge(0, 4000, std::nullopt, 4000.0);
    EXPECT_EQ(guard.judge(0, 4700, std::nullopt, 4690.0).verdict, QuoteVerdict::confirmed);
}

}  // namespace
}  // namespace velmora
