// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/grading.h"

#include <cctype>
#include <cmath>

#include "json/number_parse.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// The Sheldon scale's adjectival prefixes and the strikes graded on it.
constexpr std::array<std::string_view, 14> kGradePrefixes = {"MS", "PF", "PR", "SP", "AU", "XF", "EF",
                                                             "VF", "VG", "AG", "FR", "PO", "F",  "G"};


// Compares without regard to case by raising only `text`, so `service` must be given in capitals.
// The length test comes first and keeps the index inside both strings. Spaces count, so callers
// trim beforehand.
bool is_service(const std::string& text, const char* service)
{
    if (text.size() != std::string_view(service).size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != service[i])
            return false;
    return true;
}

}  // namespace

// Filled by position, so the order here must match the order of the members of GradingFields.
GradingFields grading_of(const JsonValue& record)
{
    return {field_text(record.find(fields::grading_service)), field_text(record.find(fields::grade)),         field_text(record.find(fields::cert_number)),
            field_text(record.find(fields::numismatic_value)), field_text(record.find(fields::numismatic_currency)), field_text(record.find("valued_on"))};
}

// Reads a prefix, at most one dash or space, then one to three digits, in either case. "ms-70"
// becomes "MS-70", the digits start at 3 and the result is 70. What follows the digits is ignored
// unless it is another digit, so "MS70+" also gives 70. Nothing is trimmed, so a leading space
// yields no number.
std::optional<int> grade_number(std::string_view grade)
{
    std::string upper;
    for (const char c : grade)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string_view prefix : kGradePrefixes) {
        if (!std::string_view(upper).starts_with(prefix))
            continue;
        size_t at = prefix.size();
        if (at < upper.size() && (upper[at] == '-' || upper[at] == ' '))
            ++at;
        size_t digits = at;
        // Stopping at three digits keeps std::stoi far from overflow; the next test turns away a
        // fourth digit, so "MS7000" is not read as 700.
        while (digits < upper.size() && std::isdigit(static_cast<unsigned char>(upper[digits])) && digits - at < 3)
            ++digits;
        if (digits == at || (digits < upper.size() && std::isdigit(static_cast<unsigned char>(upper[digits]))))
            continue;
        const int number = std::stoi(upper.substr(at, digits - at));
        if (number >= 1 && number <= 70)
            return number;
    }
    return std::nullopt;
}

// Stops at the first error, leaving ok unset. A question is no error: ok is still set, and the
// caller has to ask. The value and its date are filled in only when a market value was typed and
// passed every test.
GradingCheck check_grading(const GradingFields& in, const std::string& today)
{
    GradingCheck check;
    const std::string cert = trim_white_space(in.cert_number);
    for (const char c : cert)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
            check.error = "Certificate Number may hold only letters, digits and dashes";
            return check;
        }
    const std::string value = trim_white_space(in.value);
    if (!value.empty()) {
        const ParsedNumber parsed = parse_real_number(value);
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // too.
        if (!parsed.ok || !(parsed.value.as_double() >= 0 && parsed.value.as_double() <= kMaxSaleAmount)) {
            check.error = "Market Value must be a number from 0 to 1000000000000";
            return check;
        }
        if (trim_white_space(in.currency).empty()) {
            check.error = "Market Value needs its currency";
            return check;
        }
        const std::string typed = trim_white_space(in.valued_on);
        const std::string day = typed.empty() ? today : typed;
        // Dates written year first with leading zeros sort as text in calendar order, so `>` is
        // enough once the form is checked. `today` must have the same form.
        if (!is_calendar_date(day) || day > today) {
            check.error = "Valued On must be a date written YYYY-MM-DD, not after today";
            return check;
        }
        check.value = parsed.value.as_double();
        check.valued_on = day;
    } else if (!trim_white_space(in.valued_on).empty()) {
        check.error = "Valued On needs a Market Value";
        return check;
    }
    const std::string grade = trim_white_space(in.grade);
    if (!grade.empty() && !grade_number(grade))
        check.question = "The grade \"" + grade +
                         "\" does not read as a grade on the 1–70 scale (such as MS-70 or AU-58). Save it as it is?";
    check.ok = true;
    return check;
}

// Expects the result of check_grading() for the same fields. The loops rely on kGradingKeys
// listing service, grade and certificate number first, then the keys that belong to the market
// value.
void apply_grading(JsonValue& record, const GradingFields& in, const GradingCheck& checked)
{
    const std::string texts[] = {trim_white_space(in.service), trim_white_space(in.grade), trim_white_space(in.cert_number)};
    for (size_t i = 0; i < 3; ++i) {
        // A blank field removes its key, so clearing a text in a dialog also clears it in the
        // record.
        if (texts[i].empty())
            record.remove(kGradingKeys[i]);
        else
            record.set(kGradingKeys[i], JsonValue::text(texts[i]));
    }
    // Without a value its currency and date mean nothing, so all of them go, including a currency
    // that was typed alone.
    if (!checked.value) {
        for (size_t i = 3; i < kGradingKeys.size(); ++i)
            record.remove(kGradingKeys[i]);
        return;
    }
    record.set(fields::numismatic_value, JsonValue::real(*checked.value));
    record.set(fields::numismatic_currency, JsonValue::text(trim_white_space(in.currency)));
    record.set("valued_on", JsonValue::text(checked.valued_on));
}

// A certificate number or a market value alone does not make a record graded.
bool is_graded(const JsonValue& record)
{
    const GradingFields fields = grading_of(record);
    return !fields.service.empty() || !fields.grade.empty();
}

// Works byte by byte, so a UTF-8 character of two bytes becomes two escapes. "A/1" gives "A%2F1".
// The unsigned byte keeps both table indexes between 0 and 15.
std::string percent_encoded(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> verify_url(const JsonValue& record) { return verify_url(grading_of(record)); }

// Gives nothing without a certificate number or for a service not listed, even though some
// services below have one fixed page that does not include the number.
std::optional<std::string> verify_url(const GradingFields& fields)
{
    const std::string cert = trim_white_space(fields.cert_number);
    const std::string service = trim_white_space(fields.service);
    if (cert.empty())
        return std::nullopt;
    if (is_service(service, "PCGS"))
        return "https://www.pcgs.com/cert/" + percent_encoded(cert);
    if (is_service(service, "NGC")) {
        // The grade is an optional last part of the path: certificate "123-4" with "MS-70" ends in
        // "123-4/70/", and with an unreadable grade in "123-4/".
        const std::optional<int> number = grade_number(fields.grade);
        return "https://www.ngccoin.com/certlookup/" + percent_encoded(cert) + "/" +
               (number ? std::to_string(*number) + "/" : std::string());
    }
    if (is_service(service, "ANACS"))
        return std::string("https://www.anacs.com/verify/");
    if (is_service(service, "ICG"))
        return std::string("https://www.icgcoin.com/verify/");
    if (is_service(service, "CGC"))
        return std::string("https://www.cgccoins.com/certlookup/");
    return std::nullopt;
}

}  // namespace velmora
