// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kept_settings.h"

#include <QString>

#include <ctime>

#include "ledger/rate_basis.h"
#include "platform/prompts.h"
#include "files/console.h"
#include "files/local_time.h"

namespace velmora {

// Holds the settings in memory between the file and the rest of the program. load reads and checks
// them; callers then change them through the pointer operators and call keep, or keep_chosen for a
// change the user made. Once a read has failed, unreadable_ makes keep return before it writes.
KeptSettings::KeptSettings(std::string path, Prompts& prompts, QWidget* parent)
    : path_(std::move(path)), prompts_(prompts), parent_(parent)
{
}

CheckedSettings KeptSettings::load()
{
    SettingsLoad load = load_settings(path_);
    if (load.error) {
        print_line("Error loading settings: " + *load.error);
        unreadable_ = true;
    }
    settings_ = std::move(load.settings);
    CheckedSettings checked = check();
    if (!note_.empty())
        print_line(note_);
    return checked;
}

void KeptSettings::keep()
{
    if (unreadable_)
        return;
    if (const FileResult saved = save_settings(path_, settings_); !saved.ok)
        print_line("Could not save settings: " + saved.error);
    check();  // fetched rates may have replaced a value left out
}

void KeptSettings::keep_chosen()
{
    if (unreadable_ && !told_not_kept_) {
        // Set before the box opens, so another change made while it is showing does not bring up a
        // second one.
        told_not_kept_ = true;
        prompts_.warning(parent_, QStringLiteral("Settings Not Kept"),
                         QString::fromStdString(path_ +
                                                " could not be read, so this change applies until Velmora closes but "
                                                "is not kept. Repair or remove the file to keep your settings."));
    }
    keep();
}

CheckedSettings KeptSettings::check()
{
    // Worked out at every check, so a run that passes midnight does not go on using an old date.
    const std::string tomorrow = format_local_time(std::time(nullptr) + 24 * 60 * 60, kDatePattern);
    CheckedSettings checked = check_settings(settings_, default_exchange_rates(), tomorrow);
    // Rebuilt each time, so the note describes the values as last checked, not as first loaded.
    note_ = settings_note(path_, checked.left_out);
    return checked;
}

}  // namespace velmora
