// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "dialogs/dialog_context.h"

#include <string>

class QHBoxLayout;
class QLabel;

namespace velmora {


// What differs between the invoice row and the image row of the Edit Item dialog.
struct AttachmentKind {
    QString name;          // "invoice" or "image": object names and record key
    QString no_file_text;  // "No file selected"
    QString attach_text;   // "📎 Attach New"
    QString dialog_title;
    QString filters;
    bool remove_deletes_file_of_opening = false;
};

AttachmentKind invoice_attachment();
AttachmentKind image_attachment();

// One attachment row of the Edit Item dialog. Its buttons act on the record
// at once: Attach New copies the file in and names it in the record; each
// Remove drops the key and, where the rules say so, deletes its own file.
class AttachmentRow final : public QWidget {
    Q_OBJECT
public:
    AttachmentRow(const DialogContext& context, size_t record_index, AttachmentKind kind, QWidget* parent);

    void attach_new();

private:
    void add_pair(const QString& path, bool deletes_file, int position);
    void view(const QString& path);
    void remove(bool deletes_file, QWidget* view_button, QWidget* remove_button);
    void set_status(const QString& text, const QColor& colour);
    std::string key() const { return kind_.name.toStdString(); }
    const std::string& folder() const;

    DialogContext ctx_;
    size_t record_index_;
    AttachmentKind kind_;
    QHBoxLayout* layout_ = nullptr;
    QLabel* status_ = nullptr;
    int pairs_added_ = 0;
};

}  // namespace velmora
