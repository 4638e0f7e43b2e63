// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/implied_specs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "json/number_parse.h"

namespace velmora {
namespace {

constexpr double kTroyOunceGrams = 31.1035;

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A number at text[at]: "2", "0.5", "1/10"; advances at past it.
std::optional<double> number_at(const std::string& text, size_t& at)
{
    size_t end = at;
    while (end < text.size() && (is_digit(text[end]) || text[end] == '.'))
        ++end;
    if (end == at)
        return std::nullopt;
    double value = std::atof(text.substr(at, end - at).c_str());
    if (end + 1 < text.size() && text[end] == '/' && is_digit(text[end + 1])) {
        size_t below = end + 1;
        while (below < text.size() && is_digit(text[below]))
            ++below;
        const double divisor = std::atof(text.substr(end + 1, below - end - 1).c_str());
        if (divisor <= 0)
            return std::nullopt;
        value /= divisor;
        end = below;
    }
    at = end;
    return value;
}

// The grams of one unit named at text[at], the whole word only.
std::optional<double> unit_at(const std::string& text, size_t at)
{
    size_t end = at;
    while (end < text.size() && is_letter(text[end]))
        ++end;
    const std::string word = text.substr(at, end - at);
    static const struct {
        const char* word;
        double grams;
    } units[] = {{"oz", kTroyOunceGrams},  {"ozt", kTroyOunceGrams}, {"ounce", kTroyOunceGrams},
                 {"ounces", kTroyOunceGrams}, {"g", 1},            {"gm", 1},
                 {"gram", 1},             {"grams", 1},          {"kg", 1000},
                 {"kilo", 1000},          {"kilos", 1000},       {"kilogram", 1000}};
    for (const auto& unit : units)
        if (word == unit.word)
            return unit.grams;
    return std::nullopt;
}

std::string number_text(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

bool close_to(const std::string& field, const std::string& wanted, double tolerance)
{
    const ParsedNumber have = parse_real_number(field);
    const ParsedNumber want = parse_real_number(wanted);
    if (!have.ok || !want.ok)
        return false;
    const double a = have.value.as_double();
    const double b = want.value.as_double();
    return b != 0 && std::fabs(a / b - 1.0) <= tolerance;
}

}  // namespace

std::optional<double> weight_named(std::string_view name)
{
    const std::string text = lower(name);
    std::vector<double> found;
    for (size_t at = 0; at < text.size();) {
        // A number that starts a word: not the "2" of "F2" or "2024"'s tail.
        if (!is_digit(text[at]) || (at > 0 && (is_letter(text[at - 1]) || is_digit(text[at - 1]) || text[at - 1] == '.'))) {
            ++at;
            continue;
        }
        size_t end = at;
        const auto value = number_at(text, end);
        size_t unit = end;
        while (unit < text.size() && text[unit] == ' ')
            ++unit;
        const auto grams = value ? unit_at(text, unit) : std::nullopt;
        if (value && grams && *value > 0)
            found.push_back(*value * *grams);
        at = end > at ? end : at + 1;
    }
    if (found.size() != 1)
        return std::nullopt;
    return found.front();
}

std::optional<double> usual_purity(std::string_view name, std::string_view metal)
{
    const std::string text = lower(name);
    const std::string kind = lower(metal);
    static const struct {
        const char* coin;
        const char* metal;
        double purity;
    } coins[] = {
        {"maple", "gold", 0.9999},         {"maple", "silver", 0.9999},     {"maple", "platinum", 0.9995},
        {"maple", "palladium", 0.9995},    {"eagle", "gold", 0.9167},       {"eagle", "silver", 0.999},
        {"eagle", "platinum", 0.9995},     {"krugerrand", "gold", 0.9167},  {"britannia", "gold", 0.9999},
        {"britannia", "silver", 0.999},    {"kangaroo", "gold", 0.9999},    {"kangaroo", "silver", 0.9999},
        {"kangaroo", "platinum", 0.9995},  {"kookaburra", "silver", 0.9999}, {"koala", "silver", 0.9999},
        {"philharmonic", "gold", 0.9999},  {"philharmonic", "silver", 0.999}, {"philharmonic", "platinum", 0.9995},
        {"panda", "gold", 0.999},          {"panda", "silver", 0.999},      {"libertad", "silver", 0.999},
        {"lunar", "gold", 0.9999},         {"lunar", "silver", 0.999},
    };
    for (const auto& coin : coins)
        if (kind == coin.metal && text.find(coin.coin) != std::string::npos)
            return coin.purity;
    return std::nullopt;
}

std::optional<PickHint> pick_hint(const std::string& name, const std::string& metal, const RecordList& custom_items)
{
    if (name.empty())
        return std::nullopt;
    for (const JsonValue& item : custom_items) {
        const JsonValue* named = item.is_object() ? item.find("name") : nullptr;
        if (!named || !named->is_text() || named->as_text() != name)
            continue;
        const JsonValue* weight = item.find("weight");
        const JsonValue* purity = item.find("purity");
        if (!weight || !weight->is_number() || !std::isfinite(weight->as_double()) || weight->as_double() <= 0)
            break;
        PickHint hint{name, number_text(weight->as_double(), 6), {}};
        if (purity && purity->is_number() && std::isfinite(purity->as_double()) && purity->as_double() > 0)
            hint.purity = number_text(purity->as_double(), 6);
        return hint;
    }
    const auto grams = weight_named(name);
    if (!grams)
        return std::nullopt;
    PickHint hint{name, number_text(*grams, 4), {}};
    if (const auto purity = usual_purity(name, metal))
        hint.purity = number_text(*purity, 4);
    return hint;
}

bool hint_matches(const PickHint& hint, const std::string& weight_field, const std::string& purity_field)
{
    return close_to(weight_field, hint.weight, 0.002) &&
           (hint.purity.empty() || close_to(purity_field, hint.purity, 1e-9));
}

std::string hint_text(const PickHint& hint, const std::string& weight_field, const std::string& purity_field)
{
    if (hint_matches(hint, weight_field, purity_field))
        return "✔ matches";
    std::string text = hint.name + ": " + hint.weight + " g";
    if (!hint.purity.empty())
        text += ", purity " + hint.purity;
    return text;
}

}  // namespace velmora
