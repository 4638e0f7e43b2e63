// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// The name a save dialog proposes: "velmora-collection-20270103.xlsx",
// "velmora-valuation-20270103.pdf"; what is the stem's, the day ("YYYY-MM-DD")
// and the extension.
std::string suggested_export_name(const std::string& what, const std::string& day, const std::string& extension);

// The path as chosen, with ".extension" added unless its file name ends in
// it already, in any letter case ("report" and "2026.final" get ".pdf";
// "report.PDF" stays).
std::string with_extension(const std::string& path, const std::string& extension);

}  // namespace velmora
