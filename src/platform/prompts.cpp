// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "widgets/dialog_support.h"
#include "widgets/passphrase_dialog.h"
#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Box texts often hold item names, file names and server replies: shown
// as plain text, never read as markup.
// A text too long for a box on this screen (a long summary, a large scale
// factor): the same text in a window of at most 90 % of the screen that
// scrolls, its OK always in view.
void show_scrolling_box(QWidget* parent, const QString& title, const QString& text, const QRect& available)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("scrolling_box"));
    box.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&box);
    auto* body = new QPlainTextEdit(&box);
    body->setObjectName(QStringLiteral("scrolling_box_text"));
    body->setPlainText(text);
    body->setReadOnly(true);
    body->setFrameShape(QFrame::NoFrame);
    // Lines are not wrapped because the width wanted is measured from the longest whole line; one
    // wider than the window is reached by scrolling sideways.
    body->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The stretch gives spare height to the text, so the button row keeps its own height however
    // small the window gets.
    layout->addWidget(body, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    const QFontMetrics metrics(body->font());
    // Ten letters' width is the least asked for, so a very short text still gets a usable window.
    QSize wanted(metrics.horizontalAdvance(QStringLiteral("M")) * 10, 0);
    for (const QString& line : text.split(QLatin1Char('\n')))
        wanted.setWidth(std::max(wanted.width(), metrics.horizontalAdvance(line)));
    // Newlines plus two is one line more than the text has: three lines hold two newlines and get
    // four line heights.
    wanted += QSize(60, metrics.lineSpacing() * (text.count(QLatin1Char('\n')) + 2) + 80);
    box.resize(fit_to_screen(wanted, available));
    // Placed after the resize, since centring needs the final width and height.
    box.move(available.center() - QPoint(box.width() / 2, box.height() / 2));
    box.exec();
}

// The message boxes of the methods below all come through here. yes_text and no_text change only
// what the buttons say: the result is still Yes or No, so callers compare against those.
QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button, const QString& yes_text = {},
                                     const QString& no_text = {})
{
    QMessageBox box(icon, title, text, buttons, parent);
    // Done before the size is measured, so that sizeHint is that of the box as it will be shown.
    make_plain(box);
    // The parent's screen decides the room available, as another screen may be smaller. Without
    // any screen the size check is skipped and the ordinary box is shown.
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // Only a box with a lone OK may be swapped for the scrolling one, which has no other button to
    // answer with. A question stays a message box whatever its length.
    if (screen && buttons == QMessageBox::Ok) {
        const QRect available = screen->availableGeometry();
        const QSize fitted = fit_to_screen(box.sizeHint(), available);
        // A changed size means that the box did not fit.
        if (fitted != box.sizeHint()) {
            show_scrolling_box(parent, title, text, available);
            return QMessageBox::Ok;
        }
    }
    box.setDefaultButton(default_button);
    // button() gives null for a button the box was not made with, so a label for a missing one is
    // ignored.
    if (!yes_text.isEmpty() && box.button(QMessageBox::Yes))
        box.button(QMessageBox::Yes)->setText(yes_text);
    if (!no_text.isEmpty() && box.button(QMessageBox::No))
        box.button(QMessageBox::No)->setText(no_text);
    // Closing a Yes/No box with Escape counts as No, the button Qt takes as its way out.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    // At most one warning at a time: one asked for again while it is open
    // (a held key, a second click) is the same, not another over it.
    static bool open = false;
    if (open)
        return;
    // Set before the box opens because exec() runs its own event loop, from which this method can
    // be called again. It is cleared only once the box has closed.
    open = true;
    show_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
    open = false;
}

void QtPrompts::error(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::question(QWidget* parent, const QString& title, const QString& text)
{
    // Every question of the application deletes or replaces data: Enter
    // alone must not do that.
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) == QMessageBox::Yes;
}

// Enter still means No, as in question(); only the Yes button is relabelled.
bool QtPrompts::question_with(QWidget* parent, const QString& title, const QString& text, const QString& yes_text)
{
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    yes_text) == QMessageBox::Yes;
}

// first sits on the Yes button and second on No, so true means first was chosen. Enter or Escape
// gives second, which makes the order of the two matter to callers.
bool QtPrompts::choose(QWidget* parent, const QString& title, const QString& text, const QString& first,
                       const QString& second)
{
    return show_box(parent, QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    first, second) == QMessageBox::Yes;
}

// The result is empty when the user cancels.
QString QtPrompts::open_file(QWidget* parent, const QString& title, const QString& filters)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

namespace {

// Serves both save methods: one passes a suffix and no name, the other a name and no suffix. An
// empty result means that nothing was chosen.
QString ask_where_to_save(QWidget* parent, const QString& title, const QString& filters, const QString& suffix,
                          const QString& proposed_name)
{
    QFileDialog dialog(parent, title, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (!proposed_name.isEmpty()) {
        dialog.selectFile(proposed_name);
        // A name typed without the proposed one's extension gets it.
        if (suffix.isEmpty())
            dialog.setDefaultSuffix(QFileInfo(proposed_name).suffix());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString QtPrompts::save_file(QWidget* parent, const QString& title, const QString& default_suffix,
                             const QString& filters)
{
    return ask_where_to_save(parent, title, filters, default_suffix, {});
}

QString QtPrompts::save_file_named(QWidget* parent, const QString& title, const QString& proposed_name,
                                   const QString& filters)
{
    return ask_where_to_save(parent, title, filters, {}, proposed_name);
}

// No value means the dialog was cancelled. The passphrase is taken while the dialog still exists,
// as it is destroyed on return.
std::optional<std::string> QtPrompts::passphrase(QWidget* parent, const QString& title, bool choose_new)
{
    PassphraseDialog dialog(parent, title, choose_new);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.take_passphrase();
}

std::optional<QString> QtPrompts::text(QWidget* parent, const QString& title, const QString& label,
                                       const QString& initial)
{
    // ok tells a cancel from an accepted empty field: the first returns no value, the second an
    // empty text.
    bool ok = false;
    const QString given = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return given;
}

}  // namespace velmora
