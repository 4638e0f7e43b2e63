// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace velmora {

// A message, and buttons that lead on, centred over an empty table.
class EmptyState final : public QWidget {
    Q_OBJECT
public:
    EmptyState(QAbstractScrollArea* table, const QString& message, const QString& name);
    void add_button(const QString& text, const QString& name, std::function<void()> action);
};

}  // namespace velmora
