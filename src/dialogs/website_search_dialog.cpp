// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/website_search_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/desktop.h"
#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "catalogue/dealer_sites.h"
#include "widgets/dialog_support.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"

namespace velmora {

// Builds a form that sends typed words to a dealer's search page in the browser, then hands over
// to the add-item dialog. The constructor lays out the widgets and connects the buttons;
// open_website reads the typed words and the chosen site when clicked, so nothing is stored
// between clicks. The site box is filled from bullion_websites() in list order and open_website
// looks the row up in that same list, so rows and list must stay aligned.
WebsiteSearchDialog::WebsiteSearchDialog(const DialogContext& context) : QDialog(context.root), ctx_(context)
{
    setObjectName(QStringLiteral("website_search_dialog"));
    // Closing also deletes the dialog, so it has to be created with new, and a plain pointer to it
    // must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Search Bullion Websites"));

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(5);
    grid->setColumnStretch(1, 1);
    auto* heading = plain_label(QStringLiteral("🌐 Search Bullion Websites"), this);
    heading->setFont(arial_font(14, true));
    grid->addWidget(heading, 0, 0, 1, 2, Qt::AlignHCenter);

    grid->addWidget(plain_label(QStringLiteral("Search for bullion items online:"), this), 1, 0);
    words_ = new QLineEdit(this);
    words_->setObjectName(QStringLiteral("search_words"));
    words_->setMinimumWidth(char_width(words_, 40));
    grid->addWidget(words_, 1, 1);

    grid->addWidget(plain_label(QStringLiteral("Select website to search:"), this), 2, 0);
    site_ = new QComboBox(this);
    site_->setObjectName(QStringLiteral("website"));
    for (const DealerSite& site : bullion_websites())
        site_->addItem(QString::fromStdString(site.label));
    grid->addWidget(site_, 2, 1);

    auto* instructions = new QPlainTextEdit(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setPlainText(QStringLiteral(
        "How to use:\n1. Enter what you want to search for (e.g., '1oz gold bar')\n2. Select a website to search\n"
        "3. Click 'Open Website' to search in your browser\n"
        "4. When you find an item, come back and click 'Add Custom Item'\n"
        "5. Enter the item details in the add item form"));
    instructions->setReadOnly(true);
    // Tab moves on to the buttons instead of stopping in this read-only text.
    instructions->setTabChangesFocus(true);
    instructions->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Six line heights match the six lines of the instructions when none of them wraps.
    instructions->setMinimumSize(char_width(instructions, 60), instructions->fontMetrics().lineSpacing() * 6 + 12);
    grid->addWidget(instructions, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct {
        const char* text;
        const char* name;
        int chars;
        void (WebsiteSearchDialog::*action)();
    } list[] = {
        {"🌐 Open Website", "open_website_button", 15, &WebsiteSearchDialog::open_website},
        {"➕ Add Custom Item", "add_custom_item_button", 15, &WebsiteSearchDialog::add_custom_item},
    };
    for (const auto& b : list) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setMinimumWidth(char_width(button, b.chars));
        // Only the open button is the default, so Enter in the search field starts the search.
        button->setDefault(b.action == &WebsiteSearchDialog::open_website);
        // The member pointer is captured by value because b refers to an entry of a local array
        // that is gone once the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] { (this->*action)(); });
        buttons->addWidget(button);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel_button"));
    cancel->setMinimumWidth(char_width(cancel, 10));
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 2);

    center_over_root(this, ctx_.root, 500, 300);
}

void WebsiteSearchDialog::open_website()
{
    // currentIndex() is -1 when no row is selected; raising it to 0 picks the first site and keeps
    // the cast from turning -1 into a huge index.
    const DealerSite& site = bullion_websites().at(static_cast<size_t>(std::max(0, site_->currentIndex())));
    open_address(ctx_.desktop, ctx_.prompts, this,
                 QString::fromStdString(search_address(site.home, words_->text().toStdString())));
    ctx_.actions.set_status(QStringLiteral("Opened %1 in browser").arg(QString::fromStdString(site.label)));
}

void WebsiteSearchDialog::add_custom_item()
{
    // The deletion that close() triggers waits for the event loop, so ctx_ can still be used on
    // the next line.
    close();
    ctx_.actions.show_add_dialog();
}

}  // namespace velmora
