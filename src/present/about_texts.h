// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// Who made Velmora and who holds its rights, as the title bar, the About box
// and the Settings tab name them.
inline constexpr const char* kVersion = "2.1";
inline constexpr const char* kDeveloperCredit = "Developed by the Velmora developers";
inline constexpr const char* kRightsCredit = "© The Velmora project";

std::string developer_information_text(const std::string& version);
std::string application_information_text(const std::string& version);
std::string about_text(const std::string& version);

}  // namespace velmora
