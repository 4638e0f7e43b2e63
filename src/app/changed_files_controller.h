// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace velmora {

class Collection;
class Prompts;

// A data file that another program (a second Velmora opened anyway, a sync
// tool, an editor) changed since this window read or saved it.
class ChangedFilesController {
public:
    struct Hooks {
        // Every data file read again and shown.
        std::function<void()> reload;
        // The tabs drawn again from the lists as they are.
        std::function<void()> redraw;
        std::function<void(const QString&)> set_status;
        std::function<void()> finish_saves;
        // Writes every list; false (the failure shown) when it cannot.
        std::function<bool()> save_all;
    };
    // Questions and reloads are posted to context: a save's report may come inside a change.
    ChangedFilesController(QWidget* parent, Prompts& prompts, Collection& collection, QObject* context, Hooks hooks);

    // A file this window changed too: the user chooses to reload or to keep
    // their own (the other version kept in backups first). Asked once at a time.
    void ask_about(const std::string& file);
    // Reads again what another program changed and this window did not.
    void read_again(const std::vector<std::string>& files);

private:
    void keep_mine_over(const std::string& file);

    QWidget* parent_;
    Prompts& prompts_;
    Collection& collection_;
    QObject* context_;
    Hooks hooks_;
    bool asking_ = false;
};

}  // namespace velmora
