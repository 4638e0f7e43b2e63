// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the lists, and what the Portfolio tab and its status
// line show after each change.
#include <QCoreApplication>
#include <QMainWindow>

#include <ctime>
#include <future>

#include "app/velmora.h"
#include "ledger/sale_checks.h"
#include "platform/prompts.h"
#include "present/portfolio_contents.h"
#include "files/console.h"
#include "views/portfolio_tab.h"

namespace velmora {
namespace {

// Only the rows a change touched, valued as a rebuild would value them.
bool show_changed_rows(PortfolioTab& table, const PortfolioInputs& in, const RowSpan& span)
{
    std::vector<PortfolioRow> inserted;
    for (size_t i = span.first; i < span.first + span.inserted && i < in.items.size(); ++i)
        inserted.push_back(portfolio_row(in.items[i], in));
    return table.change_rows(span, std::move(inserted), in.items);
}

}  // namespace

void Velmora::load_all_data()
{
    finish_saves();
    for (const std::string& line : collection_.load())
        print_line(line);
    auto add_start_note = [this](const QString& note) {
        start_note_ = start_note_.isEmpty() ? note : start_note_ + QStringLiteral(" | ") + note;
    };
    if (collection_.fees_mended > 0)
        add_start_note(QStringLiteral("Dealer fees of %1 sold-from holdings mended (counted once, in proportion "
                                      "to the pieces)")
                           .arg(collection_.fees_mended));
    for (const std::string& unsure : collection_.fees_unsure)
        add_start_note(QStringLiteral("⚠ Dealer fee of ") + QString::fromStdString(unsure));
    // Said once at start; the History tab's By Location table keeps saying it.
    for (const QString& note : locations_.over_limit_notes(prices_.prices_now()))
        add_start_note(note);
    sales_.count_uncounted();
    undo_.update_actions();
}

bool Velmora::save_all_data()
{
    const SaveOutcome outcome = collection_.save();
    report_save(outcome, false);
    return outcome.result.ok;
}

void Velmora::finish_saves()
{
    collection_.finish_saves();
    QCoreApplication::sendPostedEvents(save_reports_.get(), QEvent::MetaCall);
}

void Velmora::note_collection_changed()
{
    collection_.mark_unsaved(true, false);
    table_stale_ = true;
}

void Velmora::report_save(const SaveOutcome& outcome, bool in_background)
{
    const SaveReport report =
        save_notes_.take(outcome, collection_.unreadable_files, collection_.paths().data_files());
    if (report.told_already)
        return;
    if (!outcome.result.ok)
        collection_.mark_unsaved(true, true, true);  // written by the next save instead
    if (!outcome.outdated.empty())
        changed_files_.read_again(outcome.outdated);
    if (!outcome.changed_elsewhere.empty())
        changed_files_.ask_about(outcome.changed_elsewhere);  // its own box, not the save's error
    else if (report.box)
        platform_.prompts.error(root_, QStringLiteral("Error"), QString::fromStdString(*report.box));
    for (const std::string& kept : collection_.take_kept_aside())
        platform_.prompts.information(root_, QStringLiteral("File Kept"), QString::fromStdString(kept));
    if (in_background) {
        // The price cycle's table refresh came first: the note joins its totals.
        if (report.note_changed) {
            set_status(QString::fromStdString(portfolio_->totals_status()));
            add_storage_note();
        }
    } else if (!report.note.empty()) {
        set_status(QString::fromStdString(report.note));
    }
}

std::optional<std::string> Velmora::create_backup()
{
    finish_saves();  // the copies hold what the user last changed
    auto error = collection_.back_up(std::time(nullptr));
    if (error)
        print_line("Backup failed: " + *error);
    return error;
}

void Velmora::on_collection_changed(const Change& change)
{
    // A big collection is saved while the window goes on; the outcome comes
    // as a background save's does (a failure: a box, and the lists marked
    // unsaved). A small one's is in before anything can change the lists again.
    std::optional<std::future<SaveOutcome>> saved;
    if (collection_.saves_in_background())
        collection_.save_change();
    else
        saved = collection_.save_while_shown();
    if (change.sales)
        sales_.count_uncounted();
    if (change.items) {
        const MetalPrices prices = prices_.prices_now();
        const PortfolioInputs in{collection_.lists.bullion_items, prices, display().currency, display().rates,
                                 display().screen_money(), settings_.market_rule()};
        if (!table_stale_ && change.item_rows && show_changed_rows(*portfolio_, in, *change.item_rows)) {
            add_storage_note();
            history_.refresh_history();
        } else {
            refresh_display();
        }
    } else if (change.sales || change.locations) {
        history_.refresh_history();
    }
    if (saved)
        report_save(saved->get(), false);
    if (change.items) {
        // As after a save made first: the totals, then the notes.
        set_status(QString::fromStdString(portfolio_->totals_status()));
        add_storage_note();
    }
    // The Database tab's list is rebuilt by its own actions and its refresh
    // button (and by Undo and Redo), as it always was.
    undo_.update_actions();
}

void Velmora::refresh_display()
{
    const RecordList& holdings = collection_.lists.bullion_items;
    portfolio_->show_contents(build_portfolio_contents({holdings, prices_.prices_now(), display().currency,
                                                        display().rates, display().screen_money(),
                                                        settings_.market_rule()}),
                              holdings);
    table_stale_ = false;
    add_storage_note();
    history_.refresh_history();
}

void Velmora::refresh_values()
{
    if (table_stale_ || static_cast<size_t>(portfolio_->row_count()) != collection_.lists.bullion_items.size() ||
        !portfolio_->show_values(prices_.prices_now()))
        return refresh_display();
    add_storage_note();
}

void Velmora::add_storage_note()
{
    // First, so that a narrow status line still shows them.
    QString stale;
    for (const std::string& note : prices_.notes()) {
        set_status(status() + QStringLiteral(" | ") + QString::fromStdString(note));
        if (note.find("Prices from") != std::string::npos)
            stale = QString::fromStdString(note);
    }
    portfolio_->set_total_current_note(stale);
    if (!start_note_.isEmpty())
        set_status(status() + QStringLiteral(" | ") + start_note_);
    if (!kept_.note().empty())
        set_status(status() + QStringLiteral(" | ") + QString::fromStdString(kept_.note()));
    if (sales_.uncounted() > 0)
        set_status(status() + QStringLiteral(" | ⚠ ") + QString::fromStdString(uncounted_sales_note(sales_.uncounted())));
    // For as long as a list could not be read, the status line says so.
    for (const std::string& file : collection_.paths().data_files())
        if (const auto found = collection_.files_not_read.find(file); found != collection_.files_not_read.end())
            set_status(status() + QString::fromStdString(" | ⚠ " + file + " could not be read: " + found->second));
    if (!save_notes_.note().empty())
        set_status(status() + QStringLiteral(" | ") + QString::fromStdString(save_notes_.note()));
}

void Velmora::set_status(const QString& text)
{
    if (portfolio_)
        portfolio_->set_status(text);
}

QString Velmora::status() const { return portfolio_->status(); }

}  // namespace velmora
