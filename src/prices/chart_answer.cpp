// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/chart_answer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "json/json_reader.h"

namespace velmora {
namespace {

// Reads the JSON body of a chart answer, either for its newest close or for all its daily closes.
// Both readers go through chart_result, which settles whether there is a usable result object,
// then has_rows and closes_of, which find the data in it. An answer without rows is a success with
// nothing in it, while a malformed one fails with a description. The pointers passed between these
// helpers point into the parsed document, so it has to outlive them.
ChartAnswer failure(std::string error)
{
    ChartAnswer answer;
    answer.error = std::move(error);
    return answer;
}

// Accepts null and gives null for a missing key or a value that is not an object, so lookups can
// be nested and checked once at the end.
const JsonValue* member(const JsonValue* object, const char* key)
{
    return object && object->is_object() ? object->find(key) : nullptr;
}

const JsonValue* first_item(const JsonValue* array)
{
    return array && array->is_array() && !array->items().empty() ? &array->items().front() : nullptr;
}

// The answer's result object, or the failure's description.
const JsonValue* chart_result(const JsonParseResult& parsed, std::string& error)
{
    if (!parsed.ok) {
        error = "the answer is not JSON: " + parsed.error;
        return nullptr;
    }
    const JsonValue* chart = member(&parsed.value, "chart");
    if (!chart || !chart->is_object()) {
        error = "the answer has no chart";
        return nullptr;
    }
    const JsonValue* reported = member(chart, "error");
    // Looked at before the result, so that the service's own explanation is reported instead of
    // "the answer has no result". Code and description are both optional: with both, the text
    // reads "the service reports an error: code: description".
    if (reported && !reported->is_null()) {
        const JsonValue* description = member(reported, "description");
        const JsonValue* code = member(reported, "code");
        error = "the service reports an error";
        if (code && code->is_text())
            error += ": " + std::string(code->as_text());
        if (description && description->is_text())
            error += ": " + std::string(description->as_text());
        return nullptr;
    }
    const JsonValue* result = first_item(member(chart, "result"));
    if (!result || !result->is_object()) {
        error = "the answer has no result";
        return nullptr;
    }
    return result;
}

// A missing, null or empty timestamp list means no rows. A value of another type counts as rows,
// which lets the readers go on and report the malformed answer.
bool has_rows(const JsonValue* result)
{
    const JsonValue* timestamps = member(result, "timestamp");
    return timestamps && !timestamps->is_null() && !(timestamps->is_array() && timestamps->items().empty());
}

const JsonValue* closes_of(const JsonValue* result)
{
    const JsonValue* closes = member(first_item(member(member(result, "indicators"), "quote")), "close");
    return closes && closes->is_array() ? closes : nullptr;
}

constexpr std::int64_t kMaxOffsetSeconds = 86400;

// The UTC calendar day of a moment in seconds.
std::string utc_day(std::int64_t seconds)
{
    // floor rounds towards the past, also for negative moments: -1 gives 1969-12-31, where a
    // division that cuts towards zero would give 1970-01-01.
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    const std::chrono::year_month_day date(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace

ChartAnswer read_chart_answer(std::string_view body)
{
    std::string error;
    const JsonParseResult parsed = parse_json(body);
    const JsonValue* result = chart_result(parsed, error);
    if (!result)
        return failure(error);
    ChartAnswer answer;
    answer.ok = true;
    if (!has_rows(result))
        return answer;  // no rows: no price
    const JsonValue* closes = closes_of(result);
    if (!closes)
        return failure("the answer has rows but no closing prices");
    // A bar that is still forming has a null close; the newest real one counts.
    for (auto it = closes->items().rbegin(); it != closes->items().rend(); ++it) {
        // Closes of 10, 11, null give 11. Reading stops there, so older entries are not checked;
        // if all are null, the answer is ok without a price.
        if (it->is_null())
            continue;
        if (!it->is_number())
            return failure("the answer has a closing price that is not a number");
        answer.last_close = it->as_double();
        return answer;
    }
    return answer;
}

ChartDays read_chart_days(std::string_view body)
{
    ChartDays answer;
    const JsonParseResult parsed = parse_json(body);
    const JsonValue* result = chart_result(parsed, answer.error);
    if (!result)
        return answer;
    if (!has_rows(result)) {
        answer.ok = true;
        return answer;
    }
    const JsonValue* timestamps = member(result, "timestamp");
    const JsonValue* closes = closes_of(result);
    // Days and closes are paired by index below, so lists of different lengths cannot be used.
    if (!timestamps->is_array() || !closes || closes->items().size() != timestamps->items().size()) {
        answer.error = "the answer's days and closing prices do not match";
        return answer;
    }
    // A bar's time is the session's start; with the exchange's offset from
    // UTC it falls on the trading day it belongs to.
    const JsonValue* offset = member(member(result, "meta"), "gmtoffset");
    // An absent offset, or one that is not an integer, counts as UTC.
    const std::int64_t shift = offset && offset->is_integer() ? offset->as_integer() : 0;
    if (shift < -kMaxOffsetSeconds || shift > kMaxOffsetSeconds) {
        answer.error = "the answer's offset from UTC is out of range";
        return answer;
    }
    for (size_t i = 0; i < closes->items().size(); ++i) {
        const JsonValue& stamp = timestamps->items()[i];
        const JsonValue& close = closes->items()[i];
        if (!stamp.is_integer() || !(close.is_null() || close.is_number())) {
            answer.error = "the answer has a day or closing price that is not a number";
            return answer;
        }
        const std::int64_t seconds = stamp.as_integer();
        // Both limits are drawn in by 86400 seconds, the largest offset accepted, so adding the
        // shift cannot carry the moment past the outer limits.
        if (seconds < -62135596800LL + 86400 || seconds > 253402300799LL - 86400) {
            answer.error = "the answer has a day out of range";
            return answer;
        }
        // A moment of 82800 is 23:00 on 1970-01-01; with an offset of 7200 it becomes 90000 and
        // the bar is filed under 1970-01-02. A null close keeps its day, with no value.
        answer.days.emplace_back(utc_day(seconds + shift),
                                 close.is_null() ? std::nullopt : std::optional<double>(close.as_double()));
    }
    // Set only after the last bar: a failure midway leaves the earlier days in the list, so
    // callers must check ok first.
    answer.ok = true;
    return answer;
}

}  // namespace velmora
