// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "views/price_sources_panel.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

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
        std::function<void()> cleanup_attachments;
        std::function<void()> generate_sample_data;
        std::function<void()> update_exchange_rates;
        std::function<void(const QString&)> apply_theme;
        // What a dealer pays back per metal, in percent of the value.
        std::function<double(size_t)> buy_back_percent;
        std::function<void(size_t, double)> set_buy_back_percent;
        // Screen amounts with thousands separators and the currency's own symbol.
        std::function<bool()> readable_amounts;
        std::function<void(bool)> set_readable_amounts;
        // A holding given a market value is worth it on screen.
        std::function<bool()> value_at_market;
        std::function<void(bool)> set_value_at_market;
        PriceSourcesPanel::Actions price_sources;
        // The display currency and theme kept for the next start.
        std::function<bool()> keep_choices;
        std::function<void(bool)> set_keep_choices;
        QString theme;  // shown at first
        std::function<void()> export_encrypted_backup;
        std::function<void()> restore_encrypted_backup;
        // Where pieces are kept, and whether their names are shown.
        std::function<void()> show_locations;
        std::function<bool()> mask_location_names;
        std::function<void(bool)> set_mask_location_names;
        // The tax year's first day (one of tax_year_starts), the days held for a
        // long-term gain, and the method of a sale that names none (one of cost_methods).
        QStringList tax_year_starts;
        std::function<int()> tax_year_start;
        std::function<void(int)> set_tax_year_start;
        std::function<int()> long_term_days;
        std::function<void(int)> set_long_term_days;
        QStringList cost_methods;
        std::function<int()> cost_method;
        std::function<void(int)> set_cost_method;
    };

    SettingsTab(const std::string& version, Actions actions, QWidget* parent);

    QComboBox* theme_var() const { return theme_; }
    QDoubleSpinBox* buy_back_box(size_t metal) const { return buy_back_.at(metal); }
    QCheckBox* readable_amounts_box() const { return readable_amounts_; }
    QCheckBox* keep_choices_box() const { return keep_choices_; }
    PriceSourcesPanel* price_sources() const { return price_sources_; }
    // "Exchange Rates in Use": rows of code, rate per USD, day and source.
    void show_rates(const std::vector<std::vector<std::string>>& rows);
    QString rates_cell(int row, int column) const;
    // "Last encrypted backup: never" or its date.
    void show_last_encrypted_backup(const QString& text);
    QLabel* last_encrypted_backup_label() const { return last_encrypted_backup_; }

private:
    QComboBox* theme_ = nullptr;
    QCheckBox* readable_amounts_ = nullptr;
    QCheckBox* keep_choices_ = nullptr;
    QCheckBox* value_at_market_ = nullptr;
    PriceSourcesPanel* price_sources_ = nullptr;
    QLabel* last_encrypted_backup_ = nullptr;
    std::vector<std::vector<QLabel*>> rate_cells_;
    std::vector<QDoubleSpinBox*> buy_back_;
};

}  // namespace velmora
