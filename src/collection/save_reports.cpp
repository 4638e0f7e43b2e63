// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/save_reports.h"

namespace velmora {

SaveReport SaveReports::take(const SaveOutcome& outcome, const std::set<std::string>& unreadable_files,
                             const std::vector<std::string>& data_files)
{
    SaveReport report;
    // A later save's outcome is already shown; an older one says nothing new.
    if (outcome.number <= reported_) {
        report.told_already = true;
        return report;
    }
    reported_ = outcome.number;
    const bool had_note = !note_.empty();
    note_.clear();
    auto add = [this](const std::string& part) { note_ += (note_.empty() ? "" : " | ") + part; };
    for (const std::string& file : data_files)
        if (unreadable_files.contains(file))
            add(file + " was not saved: it could not be read at start and has no backup");
    if (!outcome.result.ok) {
        const std::string text = "Could not save data: " + outcome.result.error;
        if (!failing_)
            report.box = text;
        failing_ = true;
        add(text);
    } else {
        failing_ = false;
    }
    report.note = note_;
    report.note_changed = had_note || !note_.empty();
    return report;
}

}  // namespace velmora
