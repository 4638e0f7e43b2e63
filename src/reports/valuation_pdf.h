// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "reports/pdf_report.h"
#include "reports/valuation_contents.h"

namespace velmora {

struct ValuationPdfOptions {
    bool page_per_holding = false;  // each holding again on a page of its own, its picture readable
    std::string data_folder = ".";  // where the holdings' picture paths start
};

// Writes the valuation report on landscape A4: a cover with the basis and
// the totals, then the holdings by metal with a thumbnail each and a
// subtotal per metal; "Valuation as of …" and the page number on every page.
// Pictures are decoded already scaled down, a few ahead on a thread of their
// own (read_picture: regular files only, a bounded number of pixels); one
// that is missing, too large or cannot be read leaves a marked empty box. Written under a temporary name and renamed
// when complete: a cancel or a failure leaves no file.
std::optional<std::string> write_valuation_pdf(const ValuationContents& contents, const std::string& path,
                                               const ValuationPdfOptions& options, const PdfProgress& progress = {});

}  // namespace velmora
