// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/money_format.h"

#include "json/number_text.h"

namespace velmora {
namespace {

// U+2212, the minus sign of typeset numbers: as wide as the plus.
constexpr const char* kMinus = "\u2212";

// "NZ$", "US$", "A$", "€", "£"; another code followed by a space.
std::string own_currency_symbol(const std::string& currency)
{
    if (currency == "NZD")
        return "NZ$";
    if (currency == "USD")
        return "US$";
    if (currency == "AUD")
        return "A$";
    if (currency == "EUR")
        return "€";
    if (currency == "GBP")
        return "£";
    return currency + " ";
}

// Digits of a two-decimal text grouped by thousands: "25843.84" to "25,843.84".
std::string with_thousands(const std::string& digits)
{
    size_t whole = 0;
    while (whole < digits.size() && digits[whole] >= '0' && digits[whole] <= '9')
        ++whole;
    if (whole <= 3)
        return digits;
    std::string out;
    out.reserve(digits.size() + whole / 3);
    for (size_t i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out + digits.substr(whole);
}

std::string readable_text(const std::string& symbol, double value, bool show_plus)
{
    std::string digits = two_decimal(value);  // rounds like the fixed form, so both agree on the sign
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.erase(0, 1);
    // As the fixed form: no plus before nan or inf.
    const bool digit = !digits.empty() && digits.front() >= '0' && digits.front() <= '9';
    const char* sign = negative ? kMinus : show_plus && digit ? "+" : "";
    return sign + symbol + with_thousands(digits);
}

}  // namespace

MoneyFormat MoneyFormat::coded(const std::string& currency)
{
    MoneyFormat format(currency + " ");
    format.readable_ = true;
    return format;
}

MoneyFormat MoneyFormat::readable(const std::string& currency)
{
    MoneyFormat format(own_currency_symbol(currency));
    format.readable_ = true;
    return format;
}

std::string MoneyFormat::amount(double value) const
{
    if (masked_)
        return kAmountMask;
    return readable_ ? readable_text(symbol_, value, false) : symbol_ + two_decimal(value);
}

std::string MoneyFormat::signed_amount(double value) const
{
    if (masked_)
        return kAmountMask;
    return readable_ ? readable_text(symbol_, value, true) : symbol_ + signed_two_decimal(value);
}

}  // namespace velmora
