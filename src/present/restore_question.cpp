// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/restore_question.h"

namespace velmora {
namespace {

// Words the restore question from counts, passing each through a helper that picks the singular
// for exactly 1, so 0 reads "0 sales". Empty current data is still asked about: "Replace the
// current 0 holdings and 0 sales?"
std::string counted(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string restore_question(const RestoreCounts& c)
{
    return (c.when.empty() ? std::string("This backup") : "Backup of " + c.when) + ": " +
           counted(c.holdings, "holding", "holdings") + ", " + counted(c.sales, "sale", "sales") + ", " +
           counted(c.attachments, "attachment", "attachments") + ". Replace the current " +
           counted(c.current_holdings, "holding", "holdings") + " and " + counted(c.current_sales, "sale", "sales") +
           "? They are backed up first.";
}

}  // namespace velmora
