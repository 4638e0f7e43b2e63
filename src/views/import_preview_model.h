// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

#include "imports/import_rows.h"

namespace velmora {

// The import's preview as a table over the converted rows, each cell's text
// made when it is shown, so that a hundred thousand rows cost no more than
// the ones on screen. The first column's box leaves a row out; a row with
// problems is greyed and cannot be chosen.
class ImportPreviewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    ImportPreviewModel(const RecordList& held, QObject* parent);

    void show(std::shared_ptr<const ImportPreview> preview);
    const std::vector<bool>& chosen() const { return chosen_; }
    const ImportPreview* preview() const { return preview_.get(); }
    std::shared_ptr<const ImportPreview> preview_shared() const { return preview_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void choice_changed();

private:
    const RecordList& held_;
    std::shared_ptr<const ImportPreview> preview_;
    std::vector<bool> chosen_;
};

}  // namespace velmora
