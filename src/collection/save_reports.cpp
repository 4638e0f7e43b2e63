// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/save_reports.h"

#include <filesystem>

namespace velmora {

// Turns the outcomes of saves into what the user is shown: a status note rebuilt for each new
// outcome, and a box for a failure that follows a working save. Between calls it remembers the
// highest outcome number reported, the current note and whether saving is failing, so what an
// outcome reports depends on those before it. A separate function words the longer text for a data
// file that another program changed.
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
    // Read before the note is cleared, so that going from a note to none also counts as a change
    // and the old text can be taken away.
    const bool had_note = !note_.empty();
    note_.clear();
    auto add = [this](const std::string& part) { note_ += (note_.empty() ? "" : " | ") + part; };
    for (const std::string& file : data_files)
        if (unreadable_files.contains(file))
            add(file + " was not saved: it could not be read at start and has no backup");
    // Tested before result.ok, so a change made elsewhere is reported as that whatever the result
    // says.
    if (!outcome.changed_elsewhere.empty()) {
        // Its own question is asked; the status line says it until then.
        failing_ = true;
        add(outcome.changed_elsewhere + " was changed by another program: nothing was saved");
    } else if (!outcome.result.ok) {
        const std::string text = "Could not save data: " + outcome.result.error;
        // In a run of fail, fail, success, fail, the first and the last fill the box, while the
        // note carries the error each time. A change made elsewhere sets failing_ too, so a plain
        // failure straight after it adds no box.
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

namespace {

// "the sales" for "sales.json": what the list is to the user.
std::string list_named(const std::string& file)
{
    // Only the name is compared, so the folder does not matter; a name not listed here counts as
    // the collection.
    const std::string name = std::filesystem::path(file).filename().string();
    if (name == "custom_items.json")
        return "the custom items";
    if (name == "price_history.json")
        return "the price history";
    if (name == "sales.json")
        return "the sales";
    return "the collection";
}

}  // namespace

std::string changed_elsewhere_text(const std::string& file)
{
    return file + " was changed by another program (a second Velmora, a sync tool or an editor) since Velmora last "
                  "read or saved it, and this window changed " + list_named(file) + " too, so nothing was saved."
                  "\n\nReload reads the data files again: the changes made in this window since its last save are "
                  "lost.\nKeep Mine keeps the other version in the backups folder, then saves this window's changes "
                  "over it; what this window did not change is read again as the other program left it.";
}

}  // namespace velmora
