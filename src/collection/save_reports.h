// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/data_writer.h"

namespace velmora {

// What to tell the user about one save's outcome.
struct SaveReport {
    bool told_already = false;       // an older outcome than one already told: say nothing
    std::optional<std::string> box;  // the first failure of a run, for an error box
    std::string note;                // what the status line keeps saying until saves succeed
    bool note_changed = false;       // there was a note before or there is one now
};

// Saves fail every price cycle while a disk is full: the first failure is
// told in a box, then only on the status line until a save succeeds again.
// Files passed over because they could not be read are named there too.
class SaveReports {
public:
    SaveReport take(const SaveOutcome& outcome, const std::set<std::string>& unreadable_files,
                    const std::vector<std::string>& data_files);
    const std::string& note() const { return note_; }

private:
    std::uint64_t reported_ = 0;
    bool failing_ = false;
    std::string note_;
};

// The question when another program changed a data file since Velmora
// last read or saved it.
std::string changed_elsewhere_text(const std::string& file);

}  // namespace velmora
