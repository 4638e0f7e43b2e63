// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

// Asks for a passphrase: typed twice, with a hint of its strength, when a
// new one is chosen; once to open a file. OK stays off until it can be used.
class PassphraseDialog : public QDialog {
public:
    PassphraseDialog(QWidget* parent, const QString& title, bool choose_new);
    ~PassphraseDialog() override;

    // The passphrase as UTF-8; the fields are emptied.
    std::string take_passphrase();

private:
    void check();

    bool choose_new_;
    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace velmora
