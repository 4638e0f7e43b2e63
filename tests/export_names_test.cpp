// SPDX-License-Identifier: GPL-3.0-or-later
// The names a save dialog proposes, and the extension a typed name is given.
#include <gtest/gtest.h>

#include "present/export_names.h"

namespace velmora {
namespace {

// Checks two text helpers used when an export is saved: one builds a proposed file name from a
// kind, a day and an extension, the other completes a typed path, driven by a table of typed and
// expected pairs.
TEST(ExportNames, TheProposedNameAndTheExtensionAddedWhenMissing)
{
    EXPECT_EQ(suggested_export_name("collection", "2027-01-03", "xlsx"), "velmora-collection-20270103.xlsx");
    EXPECT_EQ(suggested_export_name("valuation", "2027-01-03", "pdf"), "velmora-valuation-20270103.pdf");
    // Only a matching ending after a non-empty stem counts, in either letter case: ".final" is no
    // match, and ".pdf" alone is a bare name. Empty input stays empty.
    const struct {
        const char* typed;
        const char* saved;
    } names[] = {
        {"/home/a/report", "/home/a/report.pdf"},       {"/home/a/report.pdf", "/home/a/report.pdf"},
        {"/home/a/report.PDF", "/home/a/report.PDF"},   {"/home/a/2026.final", "/home/a/2026.final.pdf"},
        {"/home/a.b/report", "/home/a.b/report.pdf"},   {"/home/a/.pdf", "/home/a/.pdf.pdf"},
        {"/home/a/report.", "/home/a/report..pdf"},     {"", ""},
    };
    for (const auto& n : names)
        EXPECT_EQ(with_extension(n.typed, "pdf"), n.saved) << n.typed;
}

}  // namespace
}  // namespace velmora
