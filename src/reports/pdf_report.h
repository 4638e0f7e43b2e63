// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

#include <functional>
#include <optional>
#include <string>

#include "reports/pdf_contents.h"

class QPainter;
class QPdfWriter;

namespace velmora {

// Told how many table rows are drawn out of how many; returns false to stop.
using PdfProgress = std::function<bool(size_t drawn, size_t total)>;

// The reports' type: Helvetica, drawn with its metric twin Nimbus Sans.
QFont report_font(double points, bool bold);

// A landscape A4 PDF with margins of 12 mm, drawn by draw (which returns its
// failure, or kPdfCancelled) and written through a temporary file beside
// path: the target is replaced whole or not at all.
std::optional<std::string> write_landscape_pdf(const std::string& path, const QString& title,
                                               const std::function<std::optional<std::string>(QPdfWriter&, QPainter&)>& draw);

// What write_pdf_report returns when its progress callback stopped it.
inline constexpr const char* kPdfCancelled = "the export was cancelled";

// Lays the report out on A4 pages (title, summary, gap, item table whose
// header row repeats on every page) and writes it as a PDF file at path,
// page by page, so the time grows with the number of rows and no more.
// Returns the failure's description, if any.
std::optional<std::string> write_pdf_report(const PdfContents& contents, const std::string& path,
                                            const PdfProgress& progress = {});

}  // namespace velmora
