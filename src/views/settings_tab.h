// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QComboBox;

namespace velmora {

// The Settings page: maintenance buttons, the theme selector and two
// information panels. The buttons call the actions it is given.
class SettingsTab final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> create_backup;
        std::function<void()> restore_backup;
        std::function<void()> show_invoice_manager;
        std::function<void()> cleanup_invoices;
        std::function<void()> generate_sample_data;
        std::function<void()> update_exchange_rates;
        std::function<void(const QString&)> apply_theme;
    };

    SettingsTab(const std::string& version, Actions actions, QWidget* parent);

    QComboBox* theme_var() const { return theme_; }

private:
    QComboBox* theme_ = nullptr;
};

}  // namespace velmora
