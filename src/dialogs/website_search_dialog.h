// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace velmora {

class Velmora;

// Opens a dealer's site, or its search for the typed words, in the browser.
class WebsiteSearchDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WebsiteSearchDialog(Velmora& app);

    void open_website();
    void add_custom_item();

private:
    Velmora& app_;
    QLineEdit* words_ = nullptr;
    QComboBox* site_ = nullptr;
};

}  // namespace velmora
