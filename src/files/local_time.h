// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char* kStampPattern = "%Y-%m-%d %H:%M:%S";
inline constexpr const char* kDatePattern = "%Y-%m-%d";
inline constexpr const char* kFileStampPattern = "%Y%m%d_%H%M%S";

// Local time of a moment in a strftime pattern.
std::string format_local_time(std::time_t moment, const char* pattern);
// Today's local date, "YYYY-MM-DD".
inline std::string local_today() { return format_local_time(std::time(nullptr), kDatePattern); }

// Reads "%Y-%m-%d %H:%M:%S" as strptime would (one or two digits for the
// fields after the year, any white space between date and time, a real
// calendar date) and returns the date as "%Y-%m-%d".
std::optional<std::string> date_of_stamp(std::string_view stamp);

// Whether text is a real calendar date written exactly "YYYY-MM-DD".
bool is_calendar_date(std::string_view text);

// Days from one such date to another (negative when the second is earlier).
long days_between(const std::string& from, const std::string& to);
// The calendar date that many days after such a date (before it when negative).
std::string add_days(const std::string& date, long days);

// The moment a "%Y-%m-%d %H:%M:%S" local stamp names, read as date_of_stamp reads it.
std::optional<std::time_t> moment_of_stamp(std::string_view stamp);

}  // namespace velmora
