// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/attachment_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <ctime>
#include <filesystem>

#include "platform/prompts.h"
#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "widgets/dialog_support.h"
#include "files/attachments.h"
#include "records/collection_ops.h"
#include "records/item_record.h"
#include "dialogs/attachment_copier.h"
#include "widgets/plain_text.h"
#include "records/record_fields.h"

namespace velmora {

// Builds one row of buttons for a record's invoice or image and keeps the record in step with it.
// The constructor reads the stored path and, if the file exists, shows its name with a View and
// Remove pair. attach_new copies a chosen file in, writes its path to the record and adds another
// pair, while remove drops the key again. An AttachmentKind supplies the texts, the record key and
// the deletion rule, so both kinds share one class. The record is found by its position on each
// use, so that position must stay valid while the row exists.
AttachmentKind invoice_attachment()
{
    return {QStringLiteral("invoice"), QStringLiteral("No file selected"), QStringLiteral("📎 Attach New"),
            QStringLiteral("Select Invoice/Receipt"),
            QStringLiteral("All files (*.*);;PDF files (*.pdf);;Image files (*.jpg *.jpeg *.png *.gif)"), false};
}

// The closing true makes Remove ask for the file's deletion even for a picture that was already
// attached when the dialog opened; for an invoice present at opening, only the key is dropped.
AttachmentKind image_attachment()
{
    return {QStringLiteral("image"), QStringLiteral("No image selected"), QStringLiteral("🖼️ Attach New"),
            QStringLiteral("Select Item Image"),
            QStringLiteral("Image files (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*.*)"), true};
}

AttachmentRow::AttachmentRow(const DialogContext& context, size_t record_index, AttachmentKind kind, QWidget* parent)
    : QWidget(parent), ctx_(context), record_index_(record_index), kind_(std::move(kind))
{
    setObjectName(kind_.name + QStringLiteral("_row"));
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 4, 0, 4);
    layout_->setSpacing(2);
    status_ = plain_label(QString(), this);
    status_->setObjectName(kind_.name + QStringLiteral("_status"));
    layout_->addWidget(status_);
    layout_->addSpacing(5);

    const JsonValue* stored = ctx_.collection.lists.bullion_items[record_index_].find(key());
    const std::string stored_path(stored ? stored->as_text() : std::string_view());
    // With an error code, exists returns false instead of throwing, so an unreadable path simply
    // shows as no file. The record keeps its key either way.
    std::error_code ec;
    if (!stored_path.empty() && std::filesystem::exists(stored_path, ec)) {
        set_status(QString::fromStdString(short_display_name(stored_path)), kGreen);
        // The label and the spacing are items 0 and 1, so count() is 2 here: View goes in at 2,
        // Remove at 3, and Attach New follows at 4.
        add_pair(QString::fromStdString(stored_path), kind_.remove_deletes_file_of_opening, layout_->count());
    } else {
        set_status(kind_.no_file_text, kGrey);
    }

    auto* attach = new QPushButton(kind_.attach_text, this);
    attach->setObjectName(kind_.name + QStringLiteral("_attach_new"));
    attach->setMinimumWidth(char_width(attach, 15));
    connect(attach, &QPushButton::clicked, this, [this] { attach_new(); });
    layout_->addWidget(attach);
    layout_->addStretch(1);
}

// Any name other than "invoice" leads to the images folder. The reference points into the paths
// held by the context, so these must outlive the row.
const std::string& AttachmentRow::folder() const
{
    return kind_.name == QStringLiteral("invoice") ? ctx_.paths.invoices_dir : ctx_.paths.images_dir;
}

void AttachmentRow::set_status(const QString& text, const QColor& colour)
{
    status_->setText(text);
    set_text_colour(status_, colour);
}

void AttachmentRow::add_pair(const QString& path, bool deletes_file, int position)
{
    auto* view_button = new QPushButton(QStringLiteral("👁️ View"), this);
    auto* remove_button = new QPushButton(QStringLiteral("❌ Remove"), this);
    const QString suffix = QStringLiteral("_%1").arg(pairs_added_);
    view_button->setObjectName(kind_.name + QStringLiteral("_view") + suffix);
    remove_button->setObjectName(kind_.name + QStringLiteral("_remove") + suffix);
    // Counts up and never down, so object names stay unique after a removal: image_view_0, then
    // image_view_1.
    ++pairs_added_;
    for (QPushButton* b : {view_button, remove_button})
        b->setMinimumWidth(char_width(b, 10));
    // The path is captured by value, so each View keeps opening the file its own pair was made
    // for, whatever the record names later.
    connect(view_button, &QPushButton::clicked, this, [this, path] { view(path); });
    connect(remove_button, &QPushButton::clicked, this, [this, deletes_file, view_button, remove_button] {
        remove(deletes_file, view_button, remove_button);
    });
    layout_->insertWidget(position, view_button);
    layout_->insertWidget(position + 1, remove_button);
    // Widgets added to a dialog already on screen stay hidden until shown.
    view_button->show();
    remove_button->show();
}

void AttachmentRow::view(const QString& path)
{
    if (kind_.name == QStringLiteral("invoice"))
        ctx_.actions.open_invoice_file(path);
    else
        ctx_.actions.open_image_file(path);
}

void AttachmentRow::attach_new()
{
    const QString source = ctx_.prompts.open_file(window(), kind_.dialog_title, kind_.filters);
    if (source.isEmpty())
        return;
    const std::string id = field_text(ctx_.collection.lists.bullion_items[record_index_].find(fields::id));
    // The window stays live while the file is copied; the record is looked up again after.
    const AttachmentCopy copy =
        copy_attachment_with_progress(window(), source.toStdString(), folder(), key(), id, std::time(nullptr));
    // Tested before ok, so that a cancelled copy ends quietly instead of raising the error box.
    if (copy.cancelled)
        return;
    if (!copy.ok) {
        ctx_.prompts.error(window(), QStringLiteral("Error"),
                                    QStringLiteral("Could not attach file: ") + QString::fromStdString(copy.error));
        return;
    }
    // Saved at once, like every other change, and undoable.
    JsonValue edited = ctx_.collection.lists.bullion_items[record_index_];
    // The record gets the path of the copy, while the label below shows the name of the file the
    // user picked.
    edited.set(key(), JsonValue::text(copy.relative_path));
    ctx_.collection.edit_item(record_index_, std::move(edited));
    set_status(QString::fromStdString(short_display_name(source.toStdString())), kGreen);
    // New pairs go after the Attach New button, before the closing stretch.
    add_pair(QString::fromStdString(copy.relative_path), true, layout_->count() - 1);
}

void AttachmentRow::remove(bool deletes_file, QWidget* view_button, QWidget* remove_button)
{
    // The refusal is asked for only when a file would be deleted; dropping just the key goes ahead
    // without it.
    if (deletes_file && ctx_.actions.refuse_attachment_deletion(window()))
        return;
    // Undoable: the file stays until the change can no longer be undone, and
    // for good while a sale or another record still names it.
    ctx_.collection.remove_attachment(record_index_, key(), deletes_file);
    set_status(kind_.no_file_text, kGrey);
    // Hidden rather than deleted, because this runs inside the click of remove_button itself; the
    // row still owns both and destroys them with itself.
    view_button->hide();
    remove_button->hide();
}

}  // namespace velmora
