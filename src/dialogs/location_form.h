// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <optional>

#include "dialogs/dialog_context.h"
#include "json/json_value.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace velmora {

// Adds a location, or edits the one at an index: name, kind, insured limit
// and its currency, policy and notes. Nothing is kept until every field passes.
class LocationForm final : public QDialog {
    Q_OBJECT
public:
    LocationForm(const DialogContext& context, std::optional<size_t> editing);

    bool save();

private:
    DialogContext ctx_;
    std::optional<size_t> editing_;
    JsonValue before_;
    QLineEdit* name_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* limit_ = nullptr;
    QComboBox* currency_ = nullptr;
    QLineEdit* policy_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

}  // namespace velmora
