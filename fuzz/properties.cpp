// SPDX-License-Identifier: GPL-3.0-or-later
#include "properties.h"

#include <cmath>
#include <string>

#include "prices/chart_answer.h"
#include "prices/ecb_rates.h"
#include "prices/spot_client.h"
#include "files/local_time.h"
#include "reports/csv_import.h"
#include "imports/import_rows.h"
#include "records/item_record.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

namespace velmora::fuzz {

bool data_file_round_trips(std::string_view text)
{
    const JsonParseResult first = parse_json(text);
    // Text the reader refuses still passes if a reason comes with it; only a silent failure counts
    // against it.
    if (!first.ok)
        return !first.error.empty();
    const std::string written = write_json(first.value, "\n");
    for (unsigned char c : written) {
        // DEL (0x7F) and every UTF-8 byte from 0x80 up fail here. Newline is the one control
        // character let through, so a raw tab fails too.
        if (c > 0x7E || (c < 0x20 && c != '\n'))
            return false;
    }
    const JsonParseResult second = parse_json(written);
    // Equal values alone would miss output that shifts from one write to the next, so the second
    // text must also match the first byte for byte.
    if (!second.ok || !(second.value == first.value) || write_json(second.value, "\n") != written)
        return false;
    // Padded as long as a data file, the same text is laid out in an arena:
    // it must read and write the same, and its copy outlive it.
    JsonValue copy;
    {
        // Trailing spaces are JSON whitespace: they add 70,000 bytes to the length and nothing to
        // the value.
        const JsonParseResult padded = parse_json(std::string(text) + std::string(70000, ' '));
        if (!padded.ok || !(padded.value == first.value))
            return false;
        copy = padded.value;
    }
    return write_json(copy, "\n") == written;
}

bool csv_import_is_clean(std::string_view text)
{
    const CsvImport imported = convert_csv_items(text, 1, "NZD", 0);
    if (!imported.ok)
        return !imported.error.empty() && imported.records.empty();
    // An import that succeeds with no records becomes an empty array here, and that has to survive
    // the trip as well.
    JsonValue list = JsonValue::array();
    list.items() = imported.records;
    const JsonParseResult back = parse_json(write_json(list, "\n"));
    return back.ok && back.value == list;
}

bool tracker_import_is_clean(std::string_view text)
{
    const ImportTable table = read_import_csv(text);
    if (table.error)
        return !table.error->empty() && table.rows.empty();
    for (const ImportPreset& preset : builtin_presets()) {
        const ImportPreview preview = preview_import(table, map_headings(table.headings, preset), {}, 0);
        // Rows that cannot be imported still have to appear in the preview, so the counts are
        // compared before the loop below skips them.
        if (preview.rows.size() != table.row_count())
            return false;
        JsonValue list = JsonValue::array();
        for (const ImportRow& row : preview.rows) {
            if (!row.importable())
                continue;
            const JsonValue& r = row.record;
            const double weight = r.find("weight")->as_double(), purity = r.find("purity")->as_double(),
                         price = r.find("purchase_price")->as_double();
            // Negating the whole condition makes a NaN fail, since its comparisons are all false.
            // Purity needs no isfinite: infinity already fails the upper bound of 1.
            if (!(std::isfinite(weight) && weight > 0 && purity > 0 && purity <= 1 && std::isfinite(price) &&
                  price >= 0 && r.find("quantity")->as_integer() >= 1))
                return false;
            if (purchase_date_problem(r.find("purchase_date")->as_text()))
                return false;
            list.items().push_back(r);
        }
        const JsonParseResult back = parse_json(write_json(list, "\n"));
        if (!back.ok || back.value != list)
            return false;
    }
    return true;
}

bool chart_answer_is_clean(std::string_view text)
{
    const ChartAnswer answer = read_chart_answer(text);
    const ChartDays days = read_chart_days(text);
    // Days read are calendar days or none; a failure says why.
    for (const auto& [day, close] : days.days)
        if (day.size() < 10)
            return false;
    return (answer.ok || !answer.error.empty()) && (days.ok || !days.error.empty());
}

bool source_answers_are_clean(std::string_view text)
{
    const EcbRates rates = read_ecb_xml(text);
    // The two flags must agree: ok beside an error text, or a refusal without one, makes them
    // differ.
    if (rates.ok != rates.error.empty())  // read, or refused with a reason
        return false;
    if (!rates.ok && !rates.days.empty())
        return false;
    for (const EcbDay& day : rates.days) {
        if (!is_calendar_date(day.day))
            return false;
        for (const auto& [code, rate] : day.per_euro)
            if (!std::isfinite(rate) || rate <= 0)
                return false;
        std::string error;
        // A day that gives no dollar rates is let through. Where there are some, they are checked
        // again, because sound euro rates do not prove the converted ones finite and positive.
        if (const auto per_dollar = dollar_rates(day, error))
            for (const auto& [code, rate] : *per_dollar)
                if (!std::isfinite(rate) || rate <= 0)
                    return false;
    }
    const SpotQuote spot = read_spot_answer(text, "XAU");
    return spot.ok ? std::isfinite(spot.price) && spot.price > 0 : !spot.error.empty();
}

}  // namespace velmora::fuzz
