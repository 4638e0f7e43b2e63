// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>

namespace velmora {

// Lays its widgets out left to right in lines (centred unless told to start
// at the left), starting a new line when the next one would not fit: a row of
// buttons or controls that wraps on a narrow window instead of making the
// window wider than the screen.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent, int spacing, Qt::Alignment lines = Qt::AlignHCenter);
    ~FlowLayout() override;

    void insert_widget(int index, QWidget* widget);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect when apply is set; returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
    Qt::Alignment lines_;
};

}  // namespace velmora
