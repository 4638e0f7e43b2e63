// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "json/json_value.h"

class QTreeWidget;

namespace velmora {

// The Database page: the custom item table and its buttons.
class DatabaseTab final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> refresh;
        std::function<void()> add;
        std::function<void()> import_items;
        std::function<void()> show_invoice_manager;
        std::function<void()> clear_all;
        std::function<void()> edit;
        std::function<void()> remove;
    };

    DatabaseTab(Actions actions, QWidget* parent);

    void show_items(const RecordList& items);
    // The name of the first selected row, in table order.
    std::optional<std::string> first_selected_name() const;
    QTreeWidget* db_tree() const { return tree_; }

private:
    QTreeWidget* tree_ = nullptr;
    QWidget* empty_state_ = nullptr;
};

}  // namespace velmora
