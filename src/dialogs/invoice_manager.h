// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QTreeWidget;

namespace velmora {

class Velmora;

// Lists the attached invoices whose files exist and opens them or their folder.
class InvoiceManager final : public QDialog {
    Q_OBJECT
public:
    explicit InvoiceManager(Velmora& app);

    void refresh_invoice_list();
    void open_selected_invoice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Velmora& app_;
    QTreeWidget* list_ = nullptr;
};

}  // namespace velmora
