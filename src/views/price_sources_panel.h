// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmora {

// The Settings tab's "Price Sources": the sources in the order they are
// tried, a check box each, how each last answered, and a button to try them.
class PriceSourcesPanel final : public QGroupBox {
    Q_OBJECT
public:
    struct Actions {
        std::function<bool(size_t)> enabled;
        std::function<void(size_t, bool)> set_enabled;
        std::function<void()> test;
    };

    PriceSourcesPanel(Actions actions, QWidget* parent);

    // One line per source, in order.
    void show_states(const std::vector<std::string>& lines);

    QCheckBox* source_box(size_t source) const { return boxes_.at(source); }
    QLabel* state_label(size_t source) const { return states_.at(source); }
    QPushButton* test_button() const { return test_; }

private:
    std::vector<QCheckBox*> boxes_;
    std::vector<QLabel*> states_;
    QPushButton* test_ = nullptr;
};

}  // namespace velmora
