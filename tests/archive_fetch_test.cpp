// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "prices/archive_fetch.h"
#include "prices/archive_schedule.h"
#include "support/fake_quotes_server.h"

namespace velmora {
namespace {

TEST(ArchiveFetch, RangeFollowsWhatTheArchiveHolds)
{
    const DailyArchive empty = empty_archive();
    DailyArchive recent = empty_archive();
    // One day in one series, the day before the date used below, is enough to make this archive
    // count as up to date.
    merge_days(recent.of("SI=F"), {{"2026-12-14", 30.0}});
    DailyArchive stale = empty_archive();
    merge_days(stale.of("GC=F"), {{"2026-12-10", 2000.0}});
    struct Case {
        const DailyArchive* archive;
        std::optional<std::string> oldest_purchase;
        std::optional<std::string> range;
    };
    // Five years before 2026-12-15 is 2021-12-15: a purchase on that day still fits "5y", one on
    // the 13th needs "max", and an unreadable date counts as none. An archive with yesterday's
    // prices asks for nothing, even with a purchase from 1990; one five days behind asks for a
    // month.
    const Case cases[] = {
        {&empty, std::nullopt, "5y"},
        {&empty, "2021-12-15", "5y"},
        {&empty, "2021-12-13", "max"},
        {&empty, "not a date", "5y"},
        {&recent, "1990-01-01", std::nullopt},
        {&stale, std::nullopt, "1mo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(archive_range(*c.archive, "2026-12-15", c.oldest_purchase), c.range)
            << c.oldest_purchase.value_or("none");
}

TEST(ArchiveFetch, BoundsFollowTheRangeAskedFor)
{
    // 2026-12-15 23:30 UTC, whatever the local date: tomorrow is the 16th.
    const std::time_t now = 1797377400;
    ASSERT_EQ(utc_date(now), "2026-12-15");
    struct Case {
        const char* range;
        std::optional<std::string> oldest_purchase;
        const char* first;
    };
    // The bounds reach back further than the range: 38 days for a month (31 and 7), five years and
    // 7 days for "5y", and 366 days before the oldest purchase for "max", so 2001-03-04 gives
    // 2000-03-03.
    const Case cases[] = {
        {"1mo", std::nullopt, "2026-11-07"},
        {"5y", std::nullopt, "2021-12-08"},
        {"max", "2001-03-04", "2000-03-03"},
        {"max", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const DayBounds bounds = archive_bounds(c.range, "2026-12-15", c.oldest_purchase, now);
        EXPECT_EQ(bounds.first, c.first) << c.range;
        EXPECT_EQ(bounds.last, "2026-12-16") << c.range;
    }
}

TEST(ArchiveSchedule, OneFetchAtATimeWaitingLongerAfterEachFailure)
{
    ArchiveSchedule schedule;
    EXPECT_TRUE(schedule.due(0));
    schedule.started();
    EXPECT_FALSE(schedule.due(1'000'000));  // never two at once
    std::int64_t now = 1000;
    // Seconds to wait after one failure, two failures and so on: doubled from 300, then held at
    // 3600 where doubling would give 4800.
    for (const std::int64_t wait : {300, 600, 1200, 2400, 3600, 3600}) {
        schedule.failed(now);
        EXPECT_EQ(schedule.next_try(), now + wait) << wait;
        EXPECT_FALSE(schedule.due(now + wait - 1));
        EXPECT_TRUE(schedule.due(now + wait));
        now += wait;
        schedule.started();
    }
    // Ends the fetch started in the loop's last round; the next one is due six hours later.
    schedule.succeeded(now);
    EXPECT_EQ(schedule.next_try(), now + 6 * 60 * 60);
    schedule.started();
    schedule.failed(now);
    EXPECT_EQ(schedule.next_try(), now + 300);  // a success starts the waits afresh
}

TEST(ArchiveFetch, EverySymbolIsMergedOrTheArchiveStaysAsItWas)
{
    test::FakeQuotesServer server;
    RateLimit rate_limit;
    QuotesClient client(server.url(), rate_limit);
    DailyArchive archive = empty_archive();
    // Given out of order on purpose: the merged series below is expected sorted by day.
    merge_days(archive.of("GC=F"), {{"2020-01-02", 1.0}, {"2019-12-31", 0.5}});

    // The served days begin at 2020-01-02: 2000 replaces the 1.0 held for that day, the null
    // leaves out 2020-01-03, and 2010 lands on 2020-01-04. The older 2019-12-31 is kept.
    server.set_modes(R"({"GC=F": "ok:2000,null,2010", "PL=F": "ok:900", "PA=F": "ok:1000", "*": "ok:1.5"})");
    const ArchiveFetch fetched = fetch_archive(client, archive, "1mo");
    ASSERT_TRUE(fetched.ok) << fetched.error;
    EXPECT_EQ(fetched.archive.of("GC=F")->days, (std::vector<std::pair<std::string, double>>{
                                                    {"2019-12-31", 0.5}, {"2020-01-02", 2000.0}, {"2020-01-04", 2010.0}}));
    for (const char* symbol : kArchiveSymbols) {
        ASSERT_FALSE(fetched.archive.of(symbol)->days.empty()) << symbol;
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), kArchiveSymbols.size());
    EXPECT_EQ(requests.back().path, "/v8/finance/chart/GBP=X?range=1mo&interval=1d");

    // A single failing symbol must discard the whole result, although the others are answered.
    server.set_modes(R"({"EUR=X": "fail", "*": "ok:1.5"})");
    const ArchiveFetch failed = fetch_archive(client, archive, "1mo");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "EUR=X: HTTP 500 Internal Server Error");
    EXPECT_TRUE(failed.archive.series.empty());
    EXPECT_EQ(archive.of("GC=F").days.size(), 2u);  // the caller's archive untouched
}

}  // namespace
}  // namespace velmora
