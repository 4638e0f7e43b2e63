// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/sampled_widths.h"

#include <QEvent>
#include <QMetaObject>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <vector>

#include "views/ledger_table_model.h"

namespace velmora {
namespace {

// Enough rows to meet each kind of text a column holds; the totals carry the
// largest amounts.
constexpr size_t kSampledRows = 40;

void size_now(QTableView* table, const LedgerTableModel& model)
{
    const TableContents& contents = model.contents();
    QHeaderView* header = table->horizontalHeader();
    std::vector<int> sample;
    for (size_t r = 0; r < contents.rows.size(); ++r)
        if (r < kSampledRows || contents.rows[r].total)
            sample.push_back(static_cast<int>(r));
    const int grid = table->showGrid() ? 1 : 0;
    for (int column = 0; column < model.columnCount(); ++column) {
        if (static_cast<size_t>(column) == contents.wide_column) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        // As the view's delegate measures a cell, for the sampled rows only.
        int width = header->sectionSizeHint(column);
        for (const int row : sample)
            width = std::max(width, table->sizeHintForIndex(model.index(row, column)).width() + grid);
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, width);
    }
}

// Sizes its table the next time the table is shown, then stays quiet.
class SizeOnShow final : public QObject {
public:
    SizeOnShow(QTableView* table, const LedgerTableModel& model) : QObject(table), table_(table), model_(model)
    {
        table->installEventFilter(this);
    }
    bool pending = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sized once the show is over: resizing inside it would paint inside a paint.
        if (watched == table_ && event->type() == QEvent::Show && pending) {
            pending = false;
            QMetaObject::invokeMethod(this, [this] { size_now(table_, model_); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QTableView* table_;
    const LedgerTableModel& model_;
};

}  // namespace

void size_columns_from_sample(QTableView* table, const LedgerTableModel& model)
{
    SizeOnShow* on_show = nullptr;
    for (QObject* child : table->children())
        if (auto* found = dynamic_cast<SizeOnShow*>(child))
            on_show = found;
    if (!on_show)
        on_show = new SizeOnShow(table, model);
    on_show->pending = !table->isVisible();
    if (!on_show->pending)
        size_now(table, model);
}

}  // namespace velmora
