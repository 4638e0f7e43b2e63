// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace velmora {

class Velmora;

// Offers the three export formats; every export closes it when it ends.
class ExportDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(Velmora& app);
};

}  // namespace velmora
