// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"

class QComboBox;
class QLineEdit;

namespace velmora {


// Opens a dealer's site, or its search for the typed words, in the browser.
class WebsiteSearchDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WebsiteSearchDialog(const DialogContext& context);

    void open_website();
    void add_custom_item();

private:
    DialogContext ctx_;
    QLineEdit* words_ = nullptr;
    QComboBox* site_ = nullptr;
};

}  // namespace velmora
