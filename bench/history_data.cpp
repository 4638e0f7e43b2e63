// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_data.h"

#include <algorithm>
#include <cstdio>

#include "bench_data.h"
#include "records/archive_file.h"
#include "records/sale_record.h"

namespace velmora::bench {

// Builds benchmark data by arithmetic on indices: a list of days, then daily closes, items bought
// on those days and sales of some of them. The list of days comes first because the other
// functions take it, and sell_some needs the purchase dates that bought_over sets. Dates are
// zero-padded and made in rising order, so their text order is their time order, which the binary
// search in sell_some relies on.
std::vector<std::string> five_years_of_days()
{
    std::vector<std::string> days;
    for (int year = 2020; days.size() < 1260; ++year)
        for (int month = 1; month <= 12 && days.size() < 1260; ++month)
            for (int day = 1; day <= 21 && days.size() < 1260; ++day) {
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
                days.emplace_back(text);
            }
    return days;
}

DailyArchive five_year_archive(const std::vector<std::string>& days)
{
    DailyArchive archive = empty_archive();
    for (size_t s = 0; s < kArchiveSymbols.size(); ++s) {
        std::vector<AnsweredDay> closes;
        // Closes lie between 100 and about 114.27 (100 + 999 / 70). For d = 1 and s = 2 the sum is
        // 7 + 26 = 33, which gives about 100.47.
        for (size_t d = 0; d < days.size(); ++d)
            closes.emplace_back(days[d], static_cast<double>(static_cast<float>(
                                             100.0 + static_cast<double>((d * 7 + s * 13) % 1000) / 70.0)));
        merge_days(archive.series[s], closes);
    }
    return archive;
}

DataLists bought_over(const std::vector<std::string>& days, int items)
{
    DataLists lists = generate_lists(items);
    // 37 shares no factor with 1,260, so with that many days each run of 1,260 items uses every
    // day once; item 1 gets days[37], 2020-02-17. The list of days must not be empty.
    for (size_t i = 0; i < lists.bullion_items.size(); ++i)
        lists.bullion_items[i].set("purchase_date", JsonValue::text(days[(i * 37) % days.size()]));
    return lists;
}

void sell_some(DataLists& lists, const std::vector<std::string>& days, size_t sales)
{
    for (size_t i = 0; i < sales && i * 10 < lists.bullion_items.size(); ++i) {
        const JsonValue& item = lists.bullion_items[i * 10];
        const std::string bought(item.find("purchase_date")->as_text());
        const auto at = std::lower_bound(days.begin(), days.end(), bought);
        SaleInput sale;
        sale.ok = true;
        sale.quantity = 1;
        // The sale is 40 entries after the purchase, or on the last day if fewer remain: from
        // days[1250] only nine follow, so it falls on days[1259].
        sale.sale_date = std::next(at, std::min<std::ptrdiff_t>(40, std::distance(at, days.end()) - 1))->c_str();
        sale.sale_price = Number::of_real(2500.0);
        sale.sale_currency = "USD";
        sale.sale_fee = Number::of_real(15.0);
        lists.sales.push_back(new_sale_record(static_cast<std::int64_t>(i) + 1, sale, item, 1765800000));
    }
}

}  // namespace velmora::bench
