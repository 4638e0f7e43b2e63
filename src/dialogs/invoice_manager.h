// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"

class QTreeWidget;

namespace velmora {


// Lists the attached invoices whose files exist and opens them or their folder.
class InvoiceManager final : public QDialog {
    Q_OBJECT
public:
    explicit InvoiceManager(const DialogContext& context);

    void refresh_invoice_list();
    void open_selected_invoice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogContext ctx_;
    QTreeWidget* list_ = nullptr;
};

}  // namespace velmora
