// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// How an amount reads on screen. The fixed form is the one files and exports
// use ("$25843.84", "$+2347.24", "$-4.02"); the readable form, the user's
// choice, groups thousands and names the currency by its own symbol
// ("NZ$25,843.84", "+£1,872.40", "−€4.02").
class MoneyFormat {
public:
    // The fixed form with this symbol.
    MoneyFormat(std::string symbol = "$") : symbol_(std::move(symbol)) {}
    MoneyFormat(const char* symbol) : symbol_(symbol) {}
    static MoneyFormat readable(const std::string& currency);
    // The readable form led by the currency's code, as a document to another
    // party gives it: "NZD 19,066.46".
    static MoneyFormat coded(const std::string& currency);
    // The same form with every amount masked (discreet mode): "•••••"
    // whatever its size and sign, so nothing of its magnitude shows.
    MoneyFormat masked() const
    {
        MoneyFormat format = *this;
        format.masked_ = true;
        return format;
    }
    bool is_masked() const { return masked_; }

    bool is_readable() const { return readable_; }
    // "$" in the fixed form, the currency's own ("NZ$", "€") in the readable.
    const std::string& symbol() const { return symbol_; }

    // Two decimals; a negative amount keeps its minus sign.
    std::string amount(double value) const;
    // Two decimals with the sign always shown.
    std::string signed_amount(double value) const;

private:
    std::string symbol_;
    bool readable_ = false;
    bool masked_ = false;
};

// What stands for every amount in discreet mode.
inline constexpr const char* kAmountMask = "•••••";

}  // namespace velmora
