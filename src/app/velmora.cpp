// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/velmora.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "ledger/sale_checks.h"
#include "app/instance_lock.h"
#include "platform/prompts.h"
#include "app/price_feed.h"
#include "prices/quotes_client.h"
#include "vault/sealed_backup.h"
#include "store/backup.h"
#include "store/console.h"
#include "store/file_io.h"
#include "store/private_files.h"
#include "present/about_texts.h"
#include "present/price_provenance.h"
#include "prices/price_sources.h"
#include "present/portfolio_contents.h"
#include "views/portfolio_tab.h"
#include "views/settings_tab.h"
#include "widgets/wheel_guard.h"

namespace velmora {
namespace {

constexpr int kStartNoteMs = 60 * 1000;

}  // namespace

Velmora::Velmora(QMainWindow* main_window, Platform platform_seams)
    : root(main_window), platform(platform_seams),
      save_reports_(std::make_unique<QObject>()),
      collection(DataPaths{}, [this](const SaveOutcome& outcome) {
          QMetaObject::invokeMethod(
              save_reports_.get(), [this, outcome] { report_save(outcome, true); }, Qt::QueuedConnection);
      }),
      settings_(paths.settings_file, platform.prompts, root),
      vault_(root, platform.prompts, collection, settings_,
             {[this] { finish_saves(); }, [this] { create_backup(); },
              [this] {
                  load_all_data();
                  load_daily_archive();
                  load_settings();
                  apply_source_choices();
                  show_discreet_mode();
                  refresh_display();
                  refresh_history();
              },
              [this](const QString& text) { set_status(text); },
              [this](const QString& text) {
                  if (settings_frame)
                      static_cast<SettingsTab*>(settings_frame)->show_last_encrypted_backup(text);
              }}),
      changed_files_(root, platform.prompts, collection, save_reports_.get(),
                     {[this] {
                          load_all_data();
                          refresh_display();
                          refresh_database_display();
                      },
                      [this] {
                          refresh_display();
                          refresh_database_display();
                          refresh_history();
                      },
                      [this](const QString& text) { set_status(text); }, [this] { finish_saves(); },
                      [this] { return save_all_data(); }}),
      exports_(root, platform.prompts, collection, display_, shown_prices_, settings_,
               {[this] { return get_live_prices_for_chart(); }, [this] { return screen_money(); },
                [this] { return discreet_mode(); }, [this](const QString& text) { set_status(text); },
                [this] { return dialog_context(); }}),
      maintenance_(root, platform.prompts, platform.desktop, collection,
                   {[this] { return create_backup(); },
                    [this] {
                        load_all_data();
                        refresh_display();
                    },
                    [this](const QString& text) { set_status(text); }, [this] { return dialog_context(); },
                    [this] {
                        const PriceSources& sources = price_feed->sources();
                        return about_diagnostics(sources.guard.held_count(), sources.guard.confirmed_count());
                    }}),
      charts_(collection, display_, settings_, [this] { return screen_money(); })
{
    root->setWindowTitle(QStringLiteral("🏦 Velmora - ") + QString::fromUtf8(kDeveloperCredit));
    install_wheel_guard();
    // 1400 by 950, or the screen's size where it is smaller (a small
    // screen, or a scale factor of 2).
    QSize size(1400, 950);
    if (const QScreen* screen = root->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    root->resize(size);

    if (auto error = create_data_folders(paths))
        throw std::runtime_error(*error);
    // Said beside the totals for the first minute.
    start_note_ = QString::fromStdString(tightened_note(make_data_private(paths, InstanceLock::kFileName)));
    // Exit waits for the saves in flight; the process ends right after the
    // event loop, so what only an undo still needed (a deleted item's files) goes now.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, save_reports_.get(), [this] {
        collection.forget_history();
        collection.finish_saves();
    });
    // A change of several files cut off by a crash is finished or undone
    // first: its staged files are among the temporary ones.
    if (auto note = collection.finish_interrupted_commit())
        print_line(*note);
    // What a save or backup cut off by a crash or a kill left behind.
    remove_leftover_temporaries(".");
    remove_leftover_temporaries(paths.backup_dir);
    remove_leftover_temporaries(paths.invoices_dir);
    remove_leftover_temporaries(paths.images_dir);
    remove_leftover_unsealed_folders();

    load_all_data();
    collection.add_listener(this);
    load_daily_archive();
    load_settings();
    if (const std::optional<QString> reminder = vault_.reminder())
        start_note_ = start_note_.isEmpty() ? *reminder : start_note_ + QStringLiteral(" | ") + *reminder;
    // The start-up backup runs on the writer's thread before any save, so the
    // window does not wait for it. Started from the desktop nobody reads the
    // terminal: a box says that it failed too, once the window is up.
    collection.back_up_in_background(std::time(nullptr), [this, context = save_reports_.get()](const FileResult& done) {
        QMetaObject::invokeMethod(
            context,
            [this, done] {
                collection.backed_up();
                if (done.ok)
                    return;
                print_line("Backup failed: " + done.error);
                platform.prompts.error(root, QStringLiteral("Error"),
                                       QStringLiteral("Backup failed: ") + QString::fromStdString(done.error));
            },
            Qt::QueuedConnection);
    });
    create_widgets();
    set_status(QStringLiteral("Ready - Loaded %1 items").arg(holdings().size()));
    set_archive_news(archive_news_);
    show_rates_note();
    refresh_display();
    if (!start_note_.isEmpty())
        QTimer::singleShot(kStartNoteMs, save_reports_.get(), [this] { start_note_.clear(); });

    price_feed = new PriceFeed(root);
    price_feed->setObjectName(QStringLiteral("price_feed"));
    apply_source_choices();
    price_feed->on_result = [this](const PriceResult& result) { on_price_result(result); };
    start_auto_refresh();
}

// The feed goes first: its pending results and its timer die with it, so
// nothing calls into this object once it is gone, even if the window stays.
Velmora::~Velmora()
{
    // A History view still being made reads the lists this object owns.
    collection.wait_for_reader();
    collection.remove_listener(this);
    delete price_feed;
    // The table reads the collection's records, which go with this object;
    // the window may outlive it.
    if (main_frame)
        main_frame->forget_items();
}

void Velmora::load_all_data()
{
    finish_saves();
    for (const std::string& line : collection.load())
        print_line(line);
    auto add_start_note = [this](const QString& note) {
        start_note_ = start_note_.isEmpty() ? note : start_note_ + QStringLiteral(" | ") + note;
    };
    if (collection.fees_mended > 0)
        add_start_note(QStringLiteral("Dealer fees of %1 sold-from holdings mended (counted once, in proportion "
                                      "to the pieces)")
                           .arg(collection.fees_mended));
    for (const std::string& unsure : collection.fees_unsure)
        add_start_note(QStringLiteral("⚠ Dealer fee of ") + QString::fromStdString(unsure));
    count_uncounted_sales();
    update_undo_actions();
}

bool Velmora::save_all_data()
{
    const SaveOutcome outcome = collection.save();
    report_save(outcome, false);
    return outcome.result.ok;
}

void Velmora::save_in_background() { collection.save_in_background(); }

void Velmora::finish_saves()
{
    collection.finish_saves();
    QCoreApplication::sendPostedEvents(save_reports_.get(), QEvent::MetaCall);
}

void Velmora::note_collection_changed()
{
    collection.mark_unsaved(true, false);
    table_stale_ = true;
}

void Velmora::report_save(const SaveOutcome& outcome, bool in_background)
{
    const SaveReport report = save_notes_.take(outcome, collection.unreadable_files, paths.data_files());
    if (report.told_already)
        return;
    if (!outcome.result.ok)
        collection.mark_unsaved(true, true, true);  // written by the next save instead
    if (!outcome.outdated.empty())
        changed_files_.read_again(outcome.outdated);
    if (!outcome.changed_elsewhere.empty())
        changed_files_.ask_about(outcome.changed_elsewhere);  // its own box, not the save's error
    else if (report.box)
        platform.prompts.error(root, QStringLiteral("Error"), QString::fromStdString(*report.box));
    for (const std::string& kept : collection.take_kept_aside())
        platform.prompts.information(root, QStringLiteral("File Kept"), QString::fromStdString(kept));
    if (in_background) {
        // The price cycle's table refresh came first: the note joins its totals.
        if (report.note_changed) {
            set_status(QString::fromStdString(main_frame->totals_status()));
            add_storage_note();
        }
    } else if (!report.note.empty()) {
        set_status(QString::fromStdString(report.note));
    }
}

std::optional<std::string> Velmora::create_backup()
{
    finish_saves();  // the copies hold what the user last changed
    auto error = collection.back_up(std::time(nullptr));
    if (error)
        print_line("Backup failed: " + *error);
    return error;
}

void Velmora::setup_main_tab()
{
    main_frame = new PortfolioTab(display_.currency, screen_money(), notebook);
    QObject::connect(main_frame, &PortfolioTab::currency_chosen, root, [this](const QString&) { on_currency_change(); });
    main_frame->add_action_button(1, QStringLiteral("➕ Add Item"), QStringLiteral("add_item_button"),
                                  [this] { show_add_dialog(); });
    main_frame->set_empty_actions([this] { show_add_dialog(); }, [this] { maintenance_.generate_sample_data(); });
    main_frame->add_action_button(2, QStringLiteral("✏️ Edit Selected"), QStringLiteral("edit_selected_button"),
                                  [this] { edit_selected(); });
    QObject::connect(main_frame, &PortfolioTab::left_pressed, root, [this](int row) { on_drag_start(row); });
    QObject::connect(main_frame, &PortfolioTab::left_released, root, [this](int row) { on_drag_release(row); });
    QObject::connect(main_frame, &PortfolioTab::context_menu_requested, root,
                     [this](int row, const QPoint& at) { show_context_menu(row, at); });
    QObject::connect(main_frame, &PortfolioTab::left_double_clicked, root, [this] { on_item_double_click(); });
    QObject::connect(main_frame, &PortfolioTab::open_requested, root, [this] { edit_selected(); });
    QObject::connect(main_frame, &PortfolioTab::delete_requested, root, [this] { delete_selected(); });
    main_frame->add_action_button(4, QStringLiteral("📋 Duplicate Item"), QStringLiteral("duplicate_button"),
                                  [this] { duplicate_selected(); });
    main_frame->add_action_button(5, QStringLiteral("🌐 Search Websites"), QStringLiteral("search_websites_button"),
                                  [this] { show_website_search(); });
    main_frame->add_action_button(6, QStringLiteral("📊 Portfolio Summary"), QStringLiteral("summary_button"),
                                  [this] { exports_.show_summary(); });
    main_frame->add_action_button(9, QStringLiteral("💾 Export Data"), QStringLiteral("export_button"),
                                  [this] { exports_.show_export_dialog(); });
    main_frame->add_action_button(7, QStringLiteral("📋 Invoice Manager"), QStringLiteral("invoice_manager_button"),
                                  [this] { maintenance_.show_invoice_manager(); });
    main_frame->add_action_button(8, QStringLiteral("❌ Delete Selected"), QStringLiteral("delete_button"),
                                  [this] { delete_selected(); });
    main_frame->add_action_button(3, QStringLiteral("🔄 Refresh Now"), QStringLiteral("refresh_now_button"),
                                  [this] { refresh_prices(); });
}

MetalPrices Velmora::get_live_prices_for_chart() const
{
    return velmora::get_live_prices_for_chart(collection.lists.price_history, display_.currency, display_.rates);
}

void Velmora::refresh_display()
{
    const MetalPrices prices = get_live_prices_for_chart();
    main_frame->show_contents(build_portfolio_contents({holdings(), prices, display_.currency, display_.rates,
                                                        screen_money(), market_rule_of(*settings_)}),
                              holdings());
    table_stale_ = false;
    add_storage_note();
    refresh_history();
}

void Velmora::refresh_values()
{
    if (table_stale_ || static_cast<size_t>(main_frame->row_count()) != holdings().size() ||
        !main_frame->show_values(get_live_prices_for_chart()))
        return refresh_display();
    add_storage_note();
}

void Velmora::count_uncounted_sales()
{
    uncounted_sales_ = 0;
    for (const JsonValue& sale : collection.lists.sales)
        uncounted_sales_ += sale_problem(sale) ? 1 : 0;
}

void Velmora::add_storage_note()
{
    // First, so that a narrow status line still shows them.
    QString stale;
    for (const std::string& note : price_notes()) {
        set_status(status() + QStringLiteral(" | ") + QString::fromStdString(note));
        if (note.find("Prices from") != std::string::npos)
            stale = QString::fromStdString(note);
    }
    main_frame->set_total_current_note(stale);
    if (!start_note_.isEmpty())
        set_status(status() + QStringLiteral(" | ") + start_note_);
    if (!settings_.note().empty())
        set_status(status() + QStringLiteral(" | ") + QString::fromStdString(settings_.note()));
    if (uncounted_sales_ > 0)
        set_status(status() + QStringLiteral(" | ⚠ ") + QString::fromStdString(uncounted_sales_note(uncounted_sales_)));
    // For as long as a list could not be read, the status line says so.
    for (const std::string& file : paths.data_files())
        if (const auto found = collection.files_not_read.find(file); found != collection.files_not_read.end())
            set_status(status() + QString::fromStdString(" | ⚠ " + file + " could not be read: " + found->second));
    if (!save_notes_.note().empty())
        set_status(status() + QStringLiteral(" | ") + QString::fromStdString(save_notes_.note()));
}

void Velmora::on_currency_change()
{
    const std::string was = display_.currency;
    display_.currency = main_frame->currency().toStdString();
    display_.symbol = "$";
    keep_choices();
    // The label at once in the new currency, from the prices it showed.
    if (shown_prices_ && shown_prices_->result.currency == was && was != display_.currency) {
        for (Number& price : shown_prices_->result.prices)
            price = convert_currency(display_.rates, price, was, display_.currency);
        shown_prices_->result.currency = display_.currency;
    }
    show_price_label();
    refresh_display();
    set_status(QStringLiteral("Currency changed to ") + QString::fromStdString(display_.currency));
}

void Velmora::set_status(const QString& text)
{
    if (main_frame)
        main_frame->set_status(text);
}
QString Velmora::status() const { return main_frame->status(); }

}  // namespace velmora
