// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "reports/pdf_contents.h"

namespace velmora {

// Lays the report out on A4 pages (title, summary, gap, item table whose
// header row repeats on every page) and writes it as a PDF file at path.
// Returns the failure's description, if any.
std::optional<std::string> write_pdf_report(const PdfContents& contents, const std::string& path);

}  // namespace velmora
