// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"

#include <string>
#include <vector>

class QListWidget;

namespace velmora {


// Lists the collection backups, newest first, and puts the chosen one back
// after backing up the present data.
class RestoreDialog final : public QDialog {
    Q_OBJECT
public:
    RestoreDialog(const DialogContext& context, const std::vector<std::string>& backups);

    void restore_selected();

private:
    DialogContext ctx_;
    QListWidget* list_ = nullptr;
};

}  // namespace velmora
