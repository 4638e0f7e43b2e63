// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/velmora.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <ctime>
#include <stdexcept>

#include "app/instance_lock.h"
#include "app/price_feed.h"
#include "platform/prompts.h"
#include "present/about_texts.h"
#include "present/price_provenance.h"
#include "prices/price_sources.h"
#include "files/backup.h"
#include "files/console.h"
#include "files/file_io.h"
#include "files/private_files.h"
#include "vault/sealed_backup.h"
#include "views/history_tab.h"
#include "views/portfolio_tab.h"
#include "widgets/wheel_guard.h"

namespace velmora {
namespace {

// In milliseconds: 60 * 1000 is one minute.
constexpr int kStartNoteMs = 60 * 1000;

}  // namespace

// The initialisers wire the controllers together, and the body then starts the program in a fixed
// order: folders, clean-up, settings, first price request, records, listeners, backup, widgets.
// The lambdas may name members declared further down because they run later. Whatever is handed
// over at once, such as prices_.shown() to exports_, needs its member declared earlier, so the
// order in the header matters.
Velmora::Velmora(QMainWindow* main_window, Platform platform_seams)
    : root_(main_window), platform_(platform_seams),
      save_reports_(std::make_unique<QObject>()),
      collection_(DataPaths{}, [this](const SaveOutcome& outcome) {
          // The outcome may come from the writer's thread, while report_save() touches the window.
          // The queued call copies the outcome and runs it from the event loop of the thread that
          // owns save_reports_. Once that object is destroyed, calls still waiting are dropped.
          QMetaObject::invokeMethod(
              save_reports_.get(), [this, outcome] { report_save(outcome, true); }, Qt::QueuedConnection);
      }),
      kept_(collection_.paths().settings_file, platform_.prompts, root_),
      actions_({[this](const QString& path) { items_.open_invoice_file(path); },
                [this](const QString& path) { items_.open_image_file(path); },
                [this] { maintenance_.open_invoices_folder(); },
                [this](QWidget* parent) { return maintenance_.refuse_attachment_deletion(parent); },
                [this] { database_.refresh_database_display(); }, [this] { items_.show_add_dialog(); },
                [this](const QString& text) { set_status(text); },
                [this](const RestorePlan& plan) { return maintenance_.restore_collection(plan); },
                [this] { return locations_.last_location(); },
                [this](std::optional<std::int64_t> id) { locations_.keep_last_location(id); }}),
      settings_(collection_, display_, kept_,
                {[this](const QString& note) {
                     // portfolio_ is null until the widgets are made, and the settings are loaded
                     // before that. A note arriving so early is passed over here; the constructor
                     // calls show_rates_note() once the tab exists.
                     if (portfolio_)
                         portfolio_->set_rates_status(note);
                 },
                 [this] { refresh_display(); }, [this] { history_.refresh_history(); },
                 [this] { charts_.redraw_chart(); },
                 [this] {
                     if (discreet_action_)
                         discreet_action_->setChecked(display().discreet);
                 }}),
      prices_(root_, platform_.prompts, collection_, display_.state(), kept_,
              {[this](const QString& text) { set_status(text); },
               [this](const RateBasis& basis) { settings_.adopt_rates(basis); }, [this] { table_stale_ = true; },
               [this] { refresh_values(); }, [this] { refresh_display(); },
               [this] { history_.update_daily_archive(); }, [this] { return portfolio_; },
               [this](const std::vector<std::string>& lines) {
                   // The Settings tab may not exist yet when source states come in, so they are
                   // shown only if it does.
                   if (SettingsTab* tab = settings_.tab())
                       tab->price_sources()->show_states(lines);
               }}),
      vault_(root_, platform_.prompts, collection_, kept_,
             {[this] { finish_saves(); }, [this] { create_backup(); },
              [this] {
                  // The whole reload after a restore. Records, archive and settings are read
                  // before anything is drawn, and the source choices are applied after the
                  // settings they come from. Redrawing earlier would mix restored records with the
                  // previous currency or discreet mode.
                  load_all_data();
                  history_.load_daily_archive();
                  settings_.load();
                  prices_.apply_source_choices();
                  if (discreet_action_)
                      discreet_action_->setChecked(display().discreet);
                  refresh_display();
                  history_.refresh_history();
              },
              [this](const QString& text) { set_status(text); },
              [this](const QString& text) {
                  if (SettingsTab* tab = settings_.tab())
                      tab->show_last_encrypted_backup(text);
              }}),
      changed_files_(root_, platform_.prompts, collection_, save_reports_.get(),
                     {[this] {
                          // This hook reads the files again before redrawing; the next one redraws
                          // from the lists in memory, the history included.
                          load_all_data();
                          refresh_display();
                          database_.refresh_database_display();
                      },
                      [this] {
                          refresh_display();
                          database_.refresh_database_display();
                          history_.refresh_history();
                      },
                      [this](const QString& text) { set_status(text); }, [this] { finish_saves(); },
                      [this] { return save_all_data(); }}),
      exports_(root_, platform_.prompts, collection_, display_.state(), prices_.shown(), kept_,
               {[this] { return prices_.prices_now(); }, [this] { return display().screen_money(); },
                [this] { return display().discreet; }, [this](const QString& text) { set_status(text); },
                [this] { return dialog_context(); }}),
      maintenance_(root_, platform_.prompts, platform_.desktop, collection_,
                   {[this] { return create_backup(); },
                    [this] {
                        load_all_data();
                        refresh_display();
                    },
                    [this](const QString& text) { set_status(text); }, [this] { return dialog_context(); },
                    [this] {
                        // The feed is asked when the text is wanted, so the counts are those of
                        // that moment and not of the start.
                        const PriceSources& sources = prices_.feed()->sources();
                        return about_diagnostics(sources.guard.held_count(), sources.guard.confirmed_count());
                    }}),
      charts_(collection_, display_.state(), kept_, [this] { return display().screen_money(); },
              [this] { return prices_.prices_now(); }),
      items_(root_, platform_.prompts, platform_.desktop, collection_, display_.state(),
             {[this] { return portfolio_; }, [this] { return dialog_context(); },
              [this](const QString& text) { set_status(text); }, [this] { return prices_.prices_now(); },
              [this] { sales_.record_sale_selected(); }, [this] { locations_.move_pieces_selected(); },
              [this] { disposals_.sell_by_product(); },
              [this](QWidget* parent) { return maintenance_.refuse_attachment_deletion(parent); }}),
      sales_(root_, platform_.prompts, collection_,
             {[this] { return dialog_context(); }, [this](const QString& text) { set_status(text); },
              [this] { return status(); },
              [this](const QString& warning) { return items_.selected_item_or_warn(warning); },
              [this] { return history_.tab(); }}),
      locations_(collection_, display_.state(), kept_,
                 {[this] { return dialog_context(); },
                  [this](const QString& warning) { return items_.selected_item_or_warn(warning); },
                  [this] { history_.refresh_history(); }}),
      disposals_(display_.state(), kept_,
                 {[this] { return dialog_context(); }, [this] { return items_.selected_item_index(); },
                  [this] { history_.refresh_history(); }}),
      tracker_import_(save_reports_.get(), kept_,
                      {[this] { return dialog_context(); }, [this](const QString& text) { set_status(text); }}),
      database_(root_, platform_.prompts, collection_, display_.state(),
                {[this] { return dialog_context(); }, [this] { maintenance_.show_invoice_manager(); }}),
      history_(collection_, display_.state(), save_reports_.get(),
               {[this] { return prices_.feed(); }, [this] { prices_.show_source_states(); },
                [this](const RateBasis& basis) { settings_.adopt_rates(basis); }, [this] { refresh_display(); },
                [this] { return prices_.prices_now(); },
                [this](size_t metal) { return settings_.buy_back_percent(metal); },
                [this] { return settings_.market_rule(); }, [this] { return portfolio_; },
                [this](int row, const QPoint& at) { sales_.show_sales_menu(row, at); },
                [this] { return locations_.mask_names(); }, [this] { return disposals_.rules().start; }}),
      undo_(collection_, {[this] { database_.refresh_database_display(); },
                          [this](const QString& text) { set_status(text); }})
{
    root_->setWindowTitle(QStringLiteral("🏦 Velmora - ") + QString::fromUtf8(kDeveloperCredit));
    install_wheel_guard();
    // 1400 by 950, or the screen's size where it is smaller (a small
    // screen, or a scale factor of 2).
    QSize size(1400, 950);
    // Width and height are limited separately: a screen with 1280 by 1000 available gives a window
    // of 1280 by 950. Without a screen the full size stands.
    if (const QScreen* screen = root_->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    root_->resize(size);

    const DataPaths& paths = collection_.paths();
    // Thrown before any record is read. As the constructor has not finished, ~Velmora() does not
    // run; only the members already built are destroyed.
    if (auto error = create_data_folders(paths))
        throw std::runtime_error(*error);
    // Said beside the totals for the first minute.
    start_note_ = QString::fromStdString(tightened_note(make_data_private(paths, InstanceLock::kFileName)));
    // Exit waits for the saves in flight; the process ends right after the
    // event loop, so what only an undo still needed (a deleted item's files) goes now.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, save_reports_.get(), [this] {
        collection_.forget_history();
        collection_.finish_saves();
    });
    // A change of several files cut off by a crash is finished or undone
    // first: its staged files are among the temporary ones.
    if (auto note = collection_.finish_interrupted_commit())
        print_line(*note);
    // What a save or backup cut off by a crash or a kill left behind.
    remove_leftover_temporaries(".");
    // All the clearing happens before the start-up backup is queued further down, so the temporary
    // files of that backup cannot be among those removed.
    remove_leftover_temporaries(paths.backup_dir);
    remove_leftover_temporaries(paths.invoices_dir);
    remove_leftover_temporaries(paths.images_dir);
    remove_leftover_unsealed_folders();

    // The kept choices and the daily closes are all the first cycle needs: it
    // is asked for before the collection is read, and answers while the window is made.
    history_.load_daily_archive();
    // Must come before fetch_first(), which relies on the kept choices, and before
    // display_.listen(), so that loading a currency does not set off a redraw of widgets not yet
    // made.
    settings_.load();
    prices_.fetch_first();
    load_all_data();
    // Added only after load_all_data(), so the first reading of the records does not reach
    // on_collection_changed() as if the user had made a change.
    collection_.add_listener(this);
    display_.listen([this](DisplayChange what, const DisplayState& before) { on_display_change(what, before); });
    if (const std::optional<QString> reminder = vault_.reminder())
        start_note_ = start_note_.isEmpty() ? *reminder : start_note_ + QStringLiteral(" | ") + *reminder;
    // The start-up backup runs on the writer's thread before any save, so the
    // window does not wait for it. Started from the desktop nobody reads the
    // terminal: a box says that it failed too, once the window is up.
    collection_.back_up_in_background(std::time(nullptr), [this, context = save_reports_.get()](const FileResult& done) {
        // The callback comes on the writer's thread, and a box may only be opened on the window's.
        // The result is copied into a queued call, which is dropped if save_reports_ is gone by
        // then.
        QMetaObject::invokeMethod(
            context,
            [this, done] {
                // Called for success and failure alike, before the result is looked at; what
                // follows only tells the user about a failure.
                collection_.backed_up();
                if (done.ok)
                    return;
                print_line("Backup failed: " + done.error);
                platform_.prompts.error(root_, QStringLiteral("Error"),
                                        QStringLiteral("Backup failed: ") + QString::fromStdString(done.error));
            },
            Qt::QueuedConnection);
    });
    // From here on the tabs and menus exist. The news and notes gathered while loading are shown
    // now, since their widgets were missing earlier.
    create_widgets();
    set_status(QStringLiteral("Ready - Loaded %1 items").arg(collection_.lists.bullion_items.size()));
    history_.show_archive_news();
    settings_.show_rates_note();
    refresh_display();
    // The minute counts from the end of the start. The timer only empties the text and redraws
    // nothing itself. With save_reports_ as its context it does not fire after this object is
    // gone.
    if (!start_note_.isEmpty())
        QTimer::singleShot(kStartNoteMs, save_reports_.get(), [this] { start_note_.clear(); });
    // Last, so that the regular price cycles begin with the window built and the listeners in
    // place.
    prices_.start();
}

// The feed goes first: its pending results and its timer die with it, so
// nothing calls into this object once it is gone, even if the window stays.
Velmora::~Velmora()
{
    // A History view still being made reads the lists this object owns.
    collection_.wait_for_reader();
    // Taken off the list while everything still stands. The members follow in reverse order of
    // declaration: the controllers first, then collection_, then save_reports_, to which the
    // writer's last reports are posted.
    collection_.remove_listener(this);
    prices_.stop();
    // The table reads the collection's records, which go with this object;
    // the window may outlive it.
    if (portfolio_)
        portfolio_->forget_items();
}

// Called after the change: display() already gives the new state, and before holds the one it
// replaced. Each case redraws only the parts listed under it.
void Velmora::on_display_change(DisplayChange what, const DisplayState& before)
{
    switch (what) {
    case DisplayChange::currency:
        // The choice is stored first. The shown prices are still in the old currency, so
        // convert_shown() needs before.currency; the label and table are drawn only after that
        // conversion.
        settings_.keep_choices();
        // The label at once in the new currency, from the prices it showed.
        prices_.convert_shown(before.currency);
        prices_.show_price_label();
        refresh_display();
        set_status(QStringLiteral("Currency changed to ") + QString::fromStdString(display().currency));
        break;
    case DisplayChange::readable:
        prices_.show_price_label();
        refresh_display();
        charts_.redraw_chart();
        break;
    case DisplayChange::discreet:
        // Consent to export in discreet mode does not outlast a switch in either direction; the
        // next export has to obtain it anew.
        exports_.forget_discreet_agreement();
        // When the switch came from the menu itself the action already has this state, and Qt then
        // emits no further toggled signal, so the change does not go round in a circle.
        if (discreet_action_)
            discreet_action_->setChecked(display().discreet);
        if (portfolio_)
            portfolio_->show_discreet(display().discreet);
        prices_.show_price_label();
        refresh_display();
        charts_.redraw_chart();
        history_.refresh_history();
        break;
    // Neither change redraws anything from here.
    case DisplayChange::rates:
    case DisplayChange::theme:
        break;
    }
}

// Built afresh on each call, so a dialog gets the currency and discreet mode of the moment it is
// opened. The values are matched by position and must keep the order of DialogContext's fields.
DialogContext Velmora::dialog_context()
{
    return {collection_,        collection_.paths(), platform_.prompts, platform_.desktop, root_,
            display().currency, actions_,            display().discreet};
}

}  // namespace velmora
