// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <optional>

#include "dialogs/dialog_context.h"

class QTableWidget;

namespace velmora {

// Where pieces are kept: the locations with their kind, insured limit,
// policy and how many holdings each holds; add, edit and remove (a location
// that holds pieces asks where they go first).
class LocationsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit LocationsDialog(const DialogContext& context);

    void add_location();
    void edit_selected();
    void remove_selected();
    void fill();

private:
    void open_form(std::optional<size_t> editing);

    DialogContext ctx_;
    QTableWidget* table_ = nullptr;
};

}  // namespace velmora
