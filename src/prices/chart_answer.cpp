// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/chart_answer.h"

#include "store/json_reader.h"

namespace velmora {
namespace {

ChartAnswer failure(std::string error)
{
    ChartAnswer answer;
    answer.error = std::move(error);
    return answer;
}

const JsonValue* member(const JsonValue* object, const char* key)
{
    return object && object->is_object() ? object->find(key) : nullptr;
}

const JsonValue* first_item(const JsonValue* array)
{
    return array && array->is_array() && !array->items().empty() ? &array->items().front() : nullptr;
}

}  // namespace

ChartAnswer read_chart_answer(std::string_view body)
{
    const JsonParseResult parsed = parse_json(body);
    if (!parsed.ok)
        return failure("the answer is not JSON: " + parsed.error);
    const JsonValue* chart = member(&parsed.value, "chart");
    if (!chart || !chart->is_object())
        return failure("the answer has no chart");

    const JsonValue* error = member(chart, "error");
    if (error && !error->is_null()) {
        const JsonValue* description = member(error, "description");
        const JsonValue* code = member(error, "code");
        std::string text = "the service reports an error";
        if (code && code->is_text())
            text += ": " + code->as_text();
        if (description && description->is_text())
            text += ": " + description->as_text();
        return failure(text);
    }

    const JsonValue* result = first_item(member(chart, "result"));
    if (!result || !result->is_object())
        return failure("the answer has no result");

    ChartAnswer answer;
    answer.ok = true;
    const JsonValue* timestamps = member(result, "timestamp");
    if (!timestamps || timestamps->is_null() || (timestamps->is_array() && timestamps->items().empty()))
        return answer;  // no rows: no price

    const JsonValue* closes = member(first_item(member(member(result, "indicators"), "quote")), "close");
    if (!closes || !closes->is_array())
        return failure("the answer has rows but no closing prices");
    // A bar that is still forming has a null close; the newest real one counts.
    for (auto it = closes->items().rbegin(); it != closes->items().rend(); ++it) {
        if (it->is_null())
            continue;
        if (!it->is_number())
            return failure("the answer has a closing price that is not a number");
        answer.last_close = it->as_double();
        return answer;
    }
    return answer;
}

}  // namespace velmora
