// SPDX-License-Identifier: GPL-3.0-or-later
// Backups, restore, invoices, sample data, exchange rates and the About box.
#include <QMainWindow>

#include <ctime>

#include "platform/desktop.h"
#include "app/price_feed.h"
#include "platform/prompts.h"
#include "app/theme.h"
#include "app/velmora.h"
#include "store/local_time.h"
#include "dialogs/invoice_manager.h"
#include "dialogs/restore_dialog.h"
#include "store/backup.h"
#include "store/collection_ops.h"
#include "store/invoice_files.h"
#include "present/about_texts.h"
#include "present/price_provenance.h"
#include "prices/price_sources.h"
#include "views/settings_tab.h"

namespace velmora {

// Connects the Settings tab to the work behind it and carries out that work: backups, restore,
// attachment clean-up, sample data and exchange rates, with the About box beside them. The tab
// receives callbacks into this object and calls them when the user acts. Both clean-ups pass
// refuse_attachment_deletion() first, then ask the user, then remove files. New rates arrive in a
// callback given to price_feed and go through adopt_rates() before the table is refreshed.
void Velmora::setup_settings_tab()
{
    // The braces fill Actions by position, so this order must match the order of its members.
    // Neighbours with the same signature, such as the two clean-ups, could be swapped without the
    // compiler noticing.
    SettingsTab::Actions actions{
        [this] { create_backup_now(); },
        [this] { restore_backup(); },
        [this] { show_invoice_manager(); },
        [this] { cleanup_invoices(); },
        [this] { cleanup_attachments(); },
        [this] { generate_sample_data(); },
        [this] { update_exchange_rates(); },
        [this](const QString& theme) { choose_theme(theme); },
        [this](size_t metal) { return buy_back_percent(metal); },
        [this](size_t metal, double percent) { set_buy_back_percent(metal, percent); },
        [this] { return readable_amounts(); },
        [this](bool on) { set_readable_amounts(on); },
        [this] { return settings_->value_at_market(); },
        [this](bool on) {
            // Every value on screen follows the rule: the table, the History tab, the chart.
            settings_->set_value_at_market(on);
            // The new rule is set and kept before the redraws, so that they already work with it.
            settings_.keep_chosen();
            refresh_display();
            redraw_chart();
        },
        {[this](size_t source) { return settings_->price_source_enabled(kPriceSourceKeys.at(source)); },
         [this](size_t source, bool on) { set_source_enabled(source, on); }, [this] { test_sources(); }},
        [this] { return settings_->keep_choices(); },
        [this](bool on) { set_keep_choices(on); },
        QString::fromStdString(theme_),
        [this] { vault_.export_encrypted_backup(); },
        [this] { vault_.restore_encrypted_backup(); },
    };
    // The theme goes in as a plain value while the other settings are read through callbacks, so
    // load_settings() has to run before this point for a kept theme to reach the tab.
    settings_frame = new SettingsTab(kVersion, std::move(actions), notebook);
    vault_.show_last_encrypted_backup();
}

void Velmora::show_source_states()
{
    // Without the tab there is nowhere to show the states, and without the feed there are none to
    // read, so an early call does nothing.
    if (!settings_frame || !price_feed)
        return;
    std::vector<std::string> lines;
    // The clock is read once, so that the lines for all sources are worded against the same
    // moment.
    const std::time_t now = std::time(nullptr);
    for (const SourceHealth& health : price_feed->sources().health)
        lines.push_back(source_state_text(health.state(), now));
    static_cast<SettingsTab*>(settings_frame)->price_sources()->show_states(lines);
}

void Velmora::restore_backup()
{
    const auto backups = list_collection_backups(paths);
    // A listing that failed and a listing with no entries get the same message. The dialog below
    // is therefore built with at least one backup to offer.
    if (!backups || backups->empty()) {
        platform.prompts.information(root, QStringLiteral("No Backups"), QStringLiteral("No backup files found"));
        return;
    }
    auto* dialog = new RestoreDialog(dialog_context(), *backups);
    dialog->show();
}

std::optional<std::string> Velmora::restore_collection(const RestorePlan& plan)
{
    create_backup();
    // An error leaves at once, so the reload and the redraw run only after a restore that
    // succeeded. The caller receives the error text and has to show it.
    if (auto error = collection.restore(plan, std::time(nullptr)))
        return error;
    load_all_data();
    refresh_display();
    return std::nullopt;
}

// The context is put together anew on each call, so a dialog opened later gets the currency and
// the discreet mode of that moment.
DialogContext Velmora::dialog_context()
{
    return {collection, paths, platform.prompts, platform.desktop, root, display_.currency, *this, discreet_mode()};
}

void Velmora::show_invoice_manager()
{
    auto* manager = new InvoiceManager(dialog_context());
    manager->show();
}

void Velmora::open_invoices_folder()
{
    if (auto error = platform.desktop.open_with_default_app(QString::fromStdString(paths.invoices_dir)))
        platform.prompts.error(root, QStringLiteral("Error"), QStringLiteral("Could not open invoices folder: ") + *error);
}

// Returns true when deletion is refused, and the user has been told by then, so callers simply
// return. The parent is a parameter so that the message can belong to the window that asked.
bool Velmora::refuse_attachment_deletion(QWidget* parent)
{
    // When the collection could not be read, the items in memory do not tell which files are in
    // use, and files that are still linked would pass for orphans.
    if (!collection.collection_not_read)
        return false;
    platform.prompts.error(
        parent, QStringLiteral("Files Kept"),
        QStringLiteral("%1 could not be read at start, so Velmora cannot tell which invoice and picture files its "
                       "items use. Nothing was deleted.\n\nRestore a backup or repair the file, then start Velmora "
                       "again.")
            .arg(QString::fromStdString(collection.file_not_read)));
    return true;
}

void Velmora::cleanup_invoices()
{
    // The refusal comes before the question, so the user is not asked to confirm something that
    // will not be done.
    if (refuse_attachment_deletion(root))
        return;
    if (!platform.prompts.question(root, QStringLiteral("Clean Up Invoices"),
                                   QStringLiteral("This will remove invoice files not linked to any items. Continue?")))
        return;
    // What Undo or Redo would bring back keeps its invoice.
    const std::optional<int> removed = remove_orphaned_invoices(holdings(), paths.invoices_dir, collection.lists.sales,
                                                                collection.attachments_in_history());
    if (!removed)
        return;  // the folder is gone or unreadable: nothing to clean
    // A count of zero is reported like any other; a missing count has already returned above
    // without a message.
    platform.prompts.information(root, QStringLiteral("Clean Up Complete"),
                                 QStringLiteral("Removed %1 orphaned invoice files").arg(*removed));
    set_status(QStringLiteral("Cleaned up %1 invoice files").arg(*removed));
}

void Velmora::cleanup_attachments()
{
    if (refuse_attachment_deletion(root))
        return;
    if (!platform.prompts.question(root, QStringLiteral("Clean Up Attachments"),
                                   QStringLiteral("This will remove invoice and picture files not linked to any items. "
                                                  "Continue?")))
        return;
    // Collected once and used for both folders, so that a file which Undo or Redo may need again
    // is kept in either of them.
    const std::set<std::string> in_history = collection.attachments_in_history();
    int removed = 0;
    // Pairs each folder with the key under which an item names its file there. A folder that gives
    // no count adds 0 and does not stop the other one: 3 removed invoices and an unreadable
    // picture folder give a total of 3.
    for (const auto& [folder, key] : {std::pair{&paths.invoices_dir, "invoice"}, std::pair{&paths.images_dir, "image"}})
        removed += remove_orphaned_files(holdings(), *folder, key, collection.lists.sales, in_history).value_or(0);
    platform.prompts.information(root, QStringLiteral("Clean Up Complete"),
                                 QStringLiteral("Removed %1 orphaned invoice and picture files").arg(removed));
    set_status(QStringLiteral("Cleaned up %1 invoice and picture files").arg(removed));
}

void Velmora::create_backup_now()
{
    // Success stays silent; a failure is not one.
    if (auto error = create_backup())
        platform.prompts.error(root, QStringLiteral("Error"),
                               QStringLiteral("Backup failed: ") + QString::fromStdString(*error));
}

void Velmora::generate_sample_data()
{
    if (!platform.prompts.question(root, QStringLiteral("Generate Sample Data"),
                                   QStringLiteral("This will add sample items to your collection. Continue?")))
        return;
    // The starting number is one past the present count, so with 4 holdings the samples start from
    // 5. It is worked out before add_items() makes the list longer.
    collection.add_items(sample_items(static_cast<std::int64_t>(holdings().size()) + 1, std::time(nullptr)),
                         "Sample Data");
    platform.prompts.information(root, QStringLiteral("Success"), QStringLiteral("Sample data added to your collection!"));
}

void Velmora::update_exchange_rates()
{
    set_status(QStringLiteral("Updating exchange rates..."));
    // The rest of the update sits in this callback. The source states are shown whether the fetch
    // worked or not, and a failed fetch returns before the rates in use are touched.
    price_feed->start_exchange_rate_worker(display_.rates, [this](const RatesResult& result) {
        show_source_states();
        if (!result.ok) {
            platform.prompts.error(root, QStringLiteral("Error"),
                                   QStringLiteral("Could not update exchange rates: ") + QString::fromStdString(result.error));
            return;
        }
        // This must come before the refresh and the status text, since both work from the rates,
        // date and source held in display_.
        adopt_rates({result.rates, result.date, result.source});
        refresh_display();  // the table converts at the new rates at once
        platform.prompts.information(root, QStringLiteral("Info"),
                                     QStringLiteral("Exchange rates updated from online source"));
        set_status(QString::fromStdString(rates_updated_text({display_.rates, display_.rates_date, display_.rates_source})));
    });
}

void Velmora::show_about()
{
    // The held and confirmed counts are read from the feed when the box is opened, so price_feed
    // must exist by then.
    const PriceSources& sources = price_feed->sources();
    platform.prompts.information(
        root, QStringLiteral("About Velmora"),
        QString::fromStdString(about_text(kVersion) +
                               about_diagnostics(sources.guard.held_count(), sources.guard.confirmed_count())));
}

}  // namespace velmora
