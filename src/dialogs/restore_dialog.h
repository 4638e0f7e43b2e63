// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace velmora {

class Velmora;

// Lists the collection backups, newest first, and puts the chosen one back
// after backing up the present data.
class RestoreDialog final : public QDialog {
    Q_OBJECT
public:
    RestoreDialog(Velmora& app, const std::vector<std::string>& backups);

    void restore_selected();

private:
    Velmora& app_;
    QListWidget* list_ = nullptr;
};

}  // namespace velmora
