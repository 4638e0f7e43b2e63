// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

// What a backup holds and what it replaces, as the restore asks it: "Backup
// of 2026-12-17 19:33: 2000 holdings, 50 sales, 75 attachments. Replace the
// current 3 holdings and 1 sale? They are backed up first." A backup of
// unknown time says "This backup".
struct RestoreCounts {
    std::string when;  // "2026-12-17 19:33", "" when unknown
    size_t holdings = 0, sales = 0, attachments = 0;
    size_t current_holdings = 0, current_sales = 0;
};
std::string restore_question(const RestoreCounts& counts);

}  // namespace velmora
