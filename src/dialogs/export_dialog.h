// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"

namespace velmora {


// Offers the three export formats; every export closes it when it ends.
class ExportDialog final : public QDialog {
    Q_OBJECT
public:
    ExportDialog(const DialogContext& context, ExportActions& actions);
};

}  // namespace velmora
