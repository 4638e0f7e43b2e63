// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "ledger/settings_checks.h"
#include "records/settings_file.h"

class QWidget;

namespace velmora {

class Prompts;

// settings.json as this run keeps it: read at start and after a restore,
// written after every change. A file that could not be read is never
// replaced: its changes hold until Velmora closes.
class KeptSettings {
public:
    KeptSettings(std::string path, Prompts& prompts, QWidget* parent);

    // Reads the file (printing why not, and what was left out) and gives
    // the values that pass their checks.
    CheckedSettings load();
    // Writes the values; only printed when it fails.
    void keep();
    // A setting the user changed: says once when it cannot be kept.
    void keep_chosen();
    // What of the file was left out, for the status line; empty when nothing.
    const std::string& note() const { return note_; }

    Settings& operator*() { return settings_; }
    const Settings& operator*() const { return settings_; }
    Settings* operator->() { return &settings_; }
    const Settings* operator->() const { return &settings_; }

private:
    CheckedSettings check();

    std::string path_;
    Prompts& prompts_;
    QWidget* parent_;
    Settings settings_;
    bool unreadable_ = false;
    bool told_not_kept_ = false;
    std::string note_;
};

}  // namespace velmora
