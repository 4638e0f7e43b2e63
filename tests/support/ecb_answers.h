// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora::test {

// The ECB's daily file around the given days.
inline std::string ecb_xml(const std::string& days)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">"
           "<gesmes:subject>Reference rates</gesmes:subject><Cube>" +
           days + "</Cube></gesmes:Envelope>";
}

inline std::string ecb_day(const std::string& day, double usd, double nzd, double aud = 1.62, double gbp = 0.84)
{
    auto rate = [](const char* code, double value) {
        return std::string("<Cube currency='") + code + "' rate='" + std::to_string(value) + "'/>";
    };
    return "<Cube time='" + day + "'>" + rate("USD", usd) + rate("JPY", 160.2) + rate("GBP", gbp) +
           rate("AUD", aud) + rate("NZD", nzd) + "</Cube>";
}

// A text as a JSON string, for the fake server's modes.
inline std::string quoted(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text) {
        // A quote or backslash gets a backslash in front, and the character itself is then added
        // by the else branch below. Texts from ecb_xml need both escapes, since their header holds
        // double quotes and a newline.
        if (c == '"' || c == '\\')
            json += '\\';
        if (c == '\n')
            json += "\\n";
        else
            json += c;
    }
    return json + "\"";
}

}  // namespace velmora::test
