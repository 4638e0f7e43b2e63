// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/implied_specs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "json/number_parse.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Works out the weight and purity that a coin's or bar's name implies, and words them as a fill-in
// hint or as a question at Save. Names and metals are lower-cased first, because the word tables
// and substring tests are in lower case. named_weights collects number-and-unit pairs, and
// weight_implied turns a single pair, or a gold Sovereign's size, into gross grams.
// weight_differs_text measures an entered weight against that result. pick_hint prefers a custom
// item's own values and otherwise joins weight_implied with usual_purity; hint_text then compares
// the hint with the fields through hint_matches.
constexpr double kTroyOunceGrams = 31.1035;

// The cast to unsigned char matters: bytes of non-ASCII letters can be negative as char, and
// std::tolower is undefined for those. The digit and letter tests below cast for the same reason.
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
    // On failure at is left where it was, which named_weights uses to tell that nothing was read.
    size_t end = at;
    while (end < text.size() && (is_digit(text[end]) || text[end] == '.'))
        ++end;
    if (end == at)
        return std::nullopt;
    double value = std::atof(text.substr(at, end - at).c_str());
    // A slash counts as a fraction only with a digit right after it. "1/10 oz" gives value 1 and
    // divisor 10, so 0.1, with end just past the "10"; "1/oz" stays 1 and stops at the slash.
    if (end + 1 < text.size() && text[end] == '/' && is_digit(text[end + 1])) {
        size_t below = end + 1;
        while (below < text.size() && is_digit(text[below]))
            ++below;
        const double divisor = std::atof(text.substr(end + 1, below - end - 1).c_str());
        // A zero divisor gives no number at all, so no infinite weight can come out of "1/0 oz".
        if (divisor <= 0)
            return std::nullopt;
        value /= divisor;
        end = below;
    }
    at = end;
    return value;
}

struct Unit {
    double grams;
    const char* shown;  // the unit as a hint writes it
};

// The unit named at text[at], the whole word only.
std::optional<Unit> unit_at(const std::string& text, size_t at)
{
    // Takes the whole run of letters before comparing, so the "g" that starts "gold" in "5 gold"
    // is not read as grams. The text must already be lower case.
    size_t end = at;
    while (end < text.size() && is_letter(text[end]))
        ++end;
    const std::string word = text.substr(at, end - at);
    static const struct {
        const char* word;
        Unit unit;
    } units[] = {{"oz", {kTroyOunceGrams, "oz"}},     {"ozt", {kTroyOunceGrams, "oz"}},
                 {"ounce", {kTroyOunceGrams, "oz"}},  {"ounces", {kTroyOunceGrams, "oz"}},
                 {"g", {1, "g"}},                     {"gm", {1, "g"}},
                 {"gram", {1, "g"}},                  {"grams", {1, "g"}},
                 {"kg", {1000, "kg"}},                {"kilo", {1000, "kg"}},
                 {"kilos", {1000, "kg"}},             {"kilogram", {1000, "kg"}}};
    // The spellings of one unit share the same shown text, so "1 Kilo" and "1kg" are both stated
    // as "1 kg".
    for (const auto& unit : units)
        if (word == unit.word)
            return unit.unit;
    return std::nullopt;
}

struct NamedWeight {
    double grams = 0;
    bool ounces = false;
    std::string stated;  // "1/2 oz", "1 kg"
};

// Every weight the name states, as number and unit: not the "2" of "F2" or
// "2024"'s tail.
std::vector<NamedWeight> named_weights(const std::string& text)
{
    std::vector<NamedWeight> found;
    for (size_t at = 0; at < text.size();) {
        // A number may start only where no letter, digit or dot stands before it. This also means
        // a decimal without its leading zero, such as ".5 oz", states no weight.
        if (!is_digit(text[at]) || (at > 0 && (is_letter(text[at - 1]) || is_digit(text[at - 1]) || text[at - 1] == '.'))) {
            ++at;
            continue;
        }
        size_t end = at;
        const auto value = number_at(text, end);
        size_t unit_start = end;
        // Spaces between number and unit are optional, so "2oz" and "2 oz" read alike.
        while (unit_start < text.size() && text[unit_start] == ' ')
            ++unit_start;
        const auto unit = value ? unit_at(text, unit_start) : std::nullopt;
        // The exact comparison of doubles works because every ounce row of the unit table copies
        // the same constant. Zero weights are dropped, so callers can divide by the grams.
        if (value && unit && *value > 0)
            found.push_back({*value * unit->grams, unit->grams == kTroyOunceGrams,
                             text.substr(at, end - at) + " " + unit->shown});
        // Jumps past the whole number once read, so "2024 1oz" tries 2024, finds no unit after it,
        // and goes on to 1 oz. When number_at failed, end equals at, and the step of one keeps the
        // loop moving.
        at = end > at ? end : at + 1;
    }
    return found;
}

// A plain substring test, without word boundaries: the word also matches inside a longer one.
bool has_word(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// A year standing alone in the name, 1987 to 2012: a Gold Britannia struck
// then is 22 carat.
bool names_year_before_2013(const std::string& text)
{
    // Written as at + 4 <= size because size() - 4 would wrap round for a text shorter than four
    // characters.
    for (size_t at = 0; at + 4 <= text.size(); ++at) {
        // A digit on either side means a longer number, so the "2012" in "12012" is not taken for
        // a year.
        if ((at > 0 && is_digit(text[at - 1])) || (at + 4 < text.size() && is_digit(text[at + 4])))
            continue;
        if (!is_digit(text[at]) || !is_digit(text[at + 1]) || !is_digit(text[at + 2]) || !is_digit(text[at + 3]))
            continue;
        const int year = std::atoi(text.substr(at, 4).c_str());
        if (year >= 1987 && year <= 2012)
            return true;
    }
    return false;
}

// Crown gold, 22 carat: eleven parts in twelve.
constexpr double kCrownGold = 11.0 / 12.0;

// Gold coins whose name states the fine content rather than the weight.
bool states_fine_gold(const std::string& text, const std::string& metal)
{
    // A Britannia counts only with a year from 1987 to 2012 in its name; one without a year falls
    // to the 0.9999 row in usual_purity.
    return metal == "gold" && (has_word(text, "eagle") || has_word(text, "krugerrand") ||
                               (has_word(text, "britannia") && names_year_before_2013(text)));
}

std::string number_text(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Zeros are stripped only after a decimal point, so 1000 printed with four decimals becomes
    // "1000" and not "1".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

// The tolerance is relative to wanted: 31.1 against 31.1035 is off by about 0.00011. Text that
// does not parse as a number on either side is no match.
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
    const std::vector<NamedWeight> found = named_weights(lower(name));
    // Two weights, as in "1 oz (31.1 g)", are ambiguous even when they agree, so neither is
    // picked.
    if (found.size() != 1)
        return std::nullopt;
    return found.front().grams;
}

std::optional<ImpliedWeight> weight_implied(std::string_view name, std::string_view metal)
{
    const std::string text = lower(name);
    const std::string kind = lower(metal);
    // Comes before the search for a stated weight, so a gold Sovereign gets its table weight
    // whatever numbers the name holds.
    if (kind == "gold" && has_word(text, "sovereign")) {
        // Sovereigns state no weight; the Royal Mint's published ones.
        static const struct {
            const char* word;
            const char* coin;
            double grams;
        } sovereigns[] = {{"quarter", "Quarter Sovereign", 1.997},
                          {"half", "Half Sovereign", 3.994},
                          {"double", "Double Sovereign", 15.976},
                          {"", "Sovereign", 7.988}};
        // The first matching row wins, so the sizes stand before the plain coin: "Half Sovereign"
        // gives 3.994 g, not 7.988 g.
        for (const auto& sovereign : sovereigns)
            if (has_word(text, sovereign.word))
                return ImpliedWeight{sovereign.grams, {},
                                     std::string("a ") + sovereign.coin + " (" + number_text(sovereign.grams, 3) + " g)"};
    }
    const std::vector<NamedWeight> found = named_weights(text);
    if (found.size() != 1)
        return std::nullopt;
    const NamedWeight& named = found.front();
    // Only ounces are taken as fine content; a weight in grams on the same coin is used as the
    // gross weight. For "1/10 oz", 3.11035 g over 11/12 gives 3.393 g.
    if (named.ounces && states_fine_gold(text, kind)) {
        const double grams = named.grams / kCrownGold;
        const std::string basis = named.stated + " fine";
        return ImpliedWeight{grams, basis, basis + " (" + number_text(grams, 3) + " g)"};
    }
    return ImpliedWeight{named.grams, {}, named.stated + " (" + number_text(named.grams, 4) + " g)"};
}

std::optional<std::string> weight_differs_text(std::string_view name, std::string_view metal, double weight)
{
    const auto implied = weight_implied(name, metal);
    // The difference is relative to the implied weight, which is always above zero here. For a
    // plain 1 oz, about 30.48 to 31.73 g passes without a question; a 1 oz Gold Eagle entered as
    // 31.1 g is about 8 % short of 33.931 g and asks.
    if (!implied || std::fabs(weight / implied->grams - 1.0) <= 0.02)
        return std::nullopt;
    return "The name says " + implied->stated + "; the weight is " + number_text(weight, 4) + " g. Save anyway?";
}

std::optional<double> usual_purity(std::string_view name, std::string_view metal)
{
    const std::string text = lower(name);
    const std::string kind = lower(metal);
    // Tested before the table, whose gold Britannia row would otherwise give 0.9999 for a coin
    // dated 2010.
    if (states_fine_gold(text, kind) || (kind == "gold" && has_word(text, "sovereign")))
        return kCrownGold;
    static const struct {
        const char* coin;
        const char* metal;
        double purity;
    } coins[] = {
        {"maple", "gold", 0.9999},         {"maple", "silver", 0.9999},     {"maple", "platinum", 0.9995},
        {"maple", "palladium", 0.9995},    {"eagle", "silver", 0.999},
        {"eagle", "platinum", 0.9995},     {"eagle", "palladium", 0.9995},  {"britannia", "gold", 0.9999},
        {"britannia", "silver", 0.999},    {"kangaroo", "gold", 0.9999},    {"kangaroo", "silver", 0.9999},
        {"kangaroo", "platinum", 0.9995},  {"kookaburra", "silver", 0.9999}, {"koala", "silver", 0.9999},
        {"philharmonic", "gold", 0.9999},  {"philharmonic", "silver", 0.999}, {"philharmonic", "platinum", 0.9995},
        {"panda", "gold", 0.999},          {"panda", "silver", 0.999},      {"libertad", "silver", 0.999},
        {"lunar", "gold", 0.9999},         {"lunar", "silver", 0.999},
    };
    // The first row with both the metal and the coin word wins. The metal must equal the row's
    // exactly apart from case, while the coin word may stand anywhere in the name.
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
        const JsonValue* named = item.is_object() ? item.find(fields::name) : nullptr;
        // Custom items match by their exact name, case included, unlike the lower-cased catalogue
        // reading.
        if (!named || !named->is_text() || named->as_text() != name)
            continue;
        const JsonValue* weight = item.find(fields::weight);
        const JsonValue* purity = item.find(fields::purity);
        // An unusable weight ends the search instead of trying a later item of the same name; the
        // name is then read like a catalogue name.
        if (!weight || !weight->is_number() || !std::isfinite(weight->as_double()) || weight->as_double() <= 0)
            break;
        PickHint hint{name, number_text(weight->as_double(), 6), {}, {}};
        if (purity && purity->is_number() && std::isfinite(purity->as_double()) && purity->as_double() > 0)
            hint.purity = number_text(purity->as_double(), 6);
        return hint;
    }
    const auto implied = weight_implied(name, metal);
    if (!implied)
        return std::nullopt;
    // Three decimals when the weight was worked out from fine content (33.931), four when it was
    // stated (31.1035).
    PickHint hint{name, number_text(implied->grams, implied->basis.empty() ? 4 : 3), {}, implied->basis};
    if (const auto purity = usual_purity(name, metal))
        hint.purity = number_text(*purity, 4);
    return hint;
}

bool hint_matches(const PickHint& hint, const std::string& weight_field, const std::string& purity_field)
{
    // The weight may be 0.2 % off, but the purity must be the same number, with 1e-9 only
    // absorbing floating-point rounding: "0.917" does not match "0.9167". A hint without a purity
    // is judged by weight alone.
    return close_to(weight_field, hint.weight, 0.002) &&
           (hint.purity.empty() || close_to(purity_field, hint.purity, 1e-9));
}

std::string hint_text(const PickHint& hint, const std::string& weight_field, const std::string& purity_field)
{
    // The fields' texts serve only this comparison; the longer text is built from the hint alone.
    if (hint_matches(hint, weight_field, purity_field))
        return "✔ matches";
    std::string text = hint.name + ": " + hint.weight + " g";
    if (!hint.basis.empty())
        text += " (" + hint.basis + ")";
    if (!hint.purity.empty())
        text += ", purity " + hint.purity;
    return text;
}

}  // namespace velmora
