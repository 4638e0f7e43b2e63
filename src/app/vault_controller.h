// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "present/restore_question.h"

class QWidget;

namespace velmora {

class Collection;
class KeptSettings;
class Prompts;

// Encrypted backups: one file that can leave the house, its restore, and
// the reminder when none was made for a while.
class VaultController {
public:
    // What the vault asks of the rest of the application.
    struct Hooks {
        std::function<void()> finish_saves;
        // A plain backup of what stands now; prints its failure.
        std::function<void()> back_up;
        // Everything read again and shown after a restore.
        std::function<void()> reload;
        std::function<void(const QString&)> set_status;
        // The Settings tab's line saying when the last one was made.
        std::function<void(const QString&)> show_last;
    };
    VaultController(QWidget* parent, Prompts& prompts, Collection& collection, KeptSettings& settings, Hooks hooks);

    void export_encrypted_backup();
    void restore_encrypted_backup();
    void show_last_encrypted_backup();
    // The start's reminder, when one is due.
    std::optional<QString> reminder() const;

private:
    // What an unsealed backup holds beside what is held now, for the restore's question.
    RestoreCounts counts_of_unsealed(const std::string& folder, const std::vector<std::string>& names,
                                     const QString& source) const;

    QWidget* parent_;
    Prompts& prompts_;
    Collection& collection_;
    KeptSettings& settings_;
    Hooks hooks_;
};

}  // namespace velmora
