// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_value.h"

namespace velmora {

// The optional keys of a graded or appraised holding, in the order they
// follow the record's other keys; each is written only when set.
inline constexpr std::array<const char*, 6> kGradingKeys = {"grading_service",     "grade",    "cert_number",
                                                            "numismatic_value", "numismatic_currency", "valued_on"};

// The spreadsheet's and the CSV import's column headings of those keys.
inline constexpr std::array<const char*, 6> kGradingHeadings = {"Grading Service",  "Grade",
                                                                "Cert Number",      "Numismatic Value",
                                                                "Numismatic Currency", "Valued On"};

// The services offered first; any other text is the user's own.
inline constexpr std::array<const char*, 5> kGradingServices = {"PCGS", "NGC", "ANACS", "ICG", "CGC"};

// What the Add and Edit Item dialogs' grading section holds, as typed.
struct GradingFields {
    std::string service;
    std::string grade;
    std::string cert_number;
    std::string value;     // per piece
    std::string currency;  // of the value
    std::string valued_on;  // "YYYY-MM-DD"
};

// The fields as a record holds them (empty when absent).
GradingFields grading_of(const JsonValue& record);

struct GradingCheck {
    bool ok = false;
    std::string error;                    // names the field
    std::optional<std::string> question;  // asked before saving a grade not on the 1–70 scale
    std::optional<double> value;          // the market value, when one was given
    std::string valued_on;                // its day: today when none was typed
};

// Checks the section: a certificate number of letters, digits and dashes; a
// market value a number from 0 to kMaxSaleAmount with its day a calendar day
// not after today (today when left empty), and a currency; a grade with a known prefix and 1–70,
// or anything else after a question.
GradingCheck check_grading(const GradingFields& fields, const std::string& today);

// Sets the keys given and removes those left empty; new keys go at the end.
void apply_grading(JsonValue& record, const GradingFields& fields, const GradingCheck& checked);

// The number of a grade on the 1–70 scale after a known prefix ("MS-70",
// "PF 69 Ultra Cameo", "AU58"); none for any other text.
std::optional<int> grade_number(std::string_view grade);

// Whether the record names a grading service or a grade.
bool is_graded(const JsonValue& record);

// The service's public page for the certificate: PCGS and NGC per
// certificate, the others their verification page; the certificate
// percent-encoded and nothing else of the record in it. None without a
// certificate number or for a service of the user's own.
std::optional<std::string> verify_url(const GradingFields& fields);
std::optional<std::string> verify_url(const JsonValue& record);

// Bytes outside letters, digits and "-._~" as %XX.
std::string percent_encoded(std::string_view text);

}  // namespace velmora
