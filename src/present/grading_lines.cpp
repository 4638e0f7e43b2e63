// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/grading_lines.h"

#include <cmath>

#include "catalogue/grading.h"
#include "files/local_time.h"
#include "records/record_fields.h"

namespace velmora {

// Words a holding's grading and its market value as short texts, and joins the two for a tooltip.
// An empty string means that there is nothing to say, and grading_tooltip relies on that to drop
// either line or return nothing.
std::string grading_text(const JsonValue& item)
{
    const GradingFields fields = grading_of(item);
    std::string text = fields.service;
    if (!fields.grade.empty())
        text += (text.empty() ? "" : " ") + fields.grade;
    if (!fields.cert_number.empty())
        text += (text.empty() ? "certificate " : ", certificate ") + fields.cert_number;
    return text;
}

bool valuation_is_stale(const JsonValue& item, const std::string& today)
{
    const std::string day = grading_of(item).valued_on;
    // Both days are checked before they are subtracted, so a missing or malformed valuation day is
    // not stale. At exactly 1095 days a value still counts as current; at 1096 it is stale.
    return is_calendar_date(day) && is_calendar_date(today) && days_between(day, today) > kStaleValuationDays;
}

std::string market_value_text(const JsonValue& item, const MoneyFormat& money, const std::string& today)
{
    const JsonValue* value = item.find(fields::numismatic_value);
    // A value that is absent, not a number, infinite or NaN gives no text, not even the day it was
    // set.
    if (!value || !value->is_number() || !std::isfinite(value->as_double()))
        return {};
    const GradingFields fields = grading_of(item);
    // In the value's own currency, as the purchase price is shown.
    MoneyFormat own = money.is_readable() ? MoneyFormat::readable(fields.currency) : MoneyFormat(fields.currency);
    // The format above is built from the currency alone, so masking has to be carried over or
    // hidden amounts would show here.
    if (money.is_masked())
        own = own.masked();
    std::string text = own.amount(value->as_double()) + " each";
    if (!fields.valued_on.empty())
        text += valuation_is_stale(item, today) ? ", ⚠ valued " + fields.valued_on : ", valued " + fields.valued_on;
    return text;
}

std::string grading_tooltip(const JsonValue& item, const MoneyFormat& money, const std::string& today)
{
    const std::string grading = grading_text(item);
    const std::string value = market_value_text(item, money, today);
    if (grading.empty() && value.empty())
        return {};
    std::string text = grading.empty() ? std::string() : "🏅 " + grading;
    if (!value.empty())
        text += (text.empty() ? "" : "\n") + std::string("Market value: ") + value;
    return text;
}

}  // namespace velmora
