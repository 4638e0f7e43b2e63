// SPDX-License-Identifier: GPL-3.0-or-later
// The window: its tabs and its menus, each entry wired to the room that does it.
#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

#include "app/velmora.h"
#include "prices/price_sources.h"
#include "views/charts_tab.h"
#include "views/database_tab.h"
#include "views/history_tab.h"
#include "views/portfolio_tab.h"
#include "views/settings_tab.h"

namespace velmora {

// Builds the whole window once: the menu bar, the tab widget, the five tab pages and the wiring
// from entries, buttons and signals to the room that does the work. A user's action runs as a Qt
// signal or stored callback into a lambda, which calls one method of a room such as items_,
// prices_ or maintenance_. No work on the lists is done here. The order matters: notebook_ must
// exist before setup_main_tab(), which makes it the parent of portfolio_, and portfolio_ must
// exist before its status row is laid out. Each lambda holds a bare `this`, so the Velmora object
// must still be alive whenever one runs.
void Velmora::create_widgets()
{
    // Also creates discreet_action_, which show_discreet_mode() skips while it is null.
    create_menu_bar();

    auto* central = new QWidget(root_);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(10, 10, 10, 10);
    notebook_ = new QTabWidget(central);
    notebook_->setObjectName(QStringLiteral("notebook"));
    layout->addWidget(notebook_);
    root_->setCentralWidget(central);

    // Sets portfolio_, which the status row, the discreet wiring and the first addTab() below all
    // use without a null check.
    setup_main_tab();
    // One status line for the whole window: every tab sees what a change did.
    layout->addWidget(portfolio_->status_row());
    // The tab is told the current state once by hand, since the signal connected next only carries
    // the wish to leave discreet mode from the tab to the settings.
    portfolio_->show_discreet(display().discreet);
    QObject::connect(portfolio_, &PortfolioTab::discreet_off_asked, root_, [this] { settings_.set_discreet_mode(false); });
    QWidget* charts_page = charts_.make_tab(notebook_);
    QWidget* history_page = history_.make_tab(notebook_);
    QWidget* database_page = database_.make_tab(notebook_);
    // These callbacks are only stored here; they run when the Settings tab calls them. Several
    // repeat what a menu entry does, and both call the same room method, so a change in that
    // method reaches both places.
    SettingsTab::Actions others;
    others.create_backup = [this] { maintenance_.create_backup_now(); };
    others.restore_backup = [this] { maintenance_.restore_backup(); };
    others.show_invoice_manager = [this] { maintenance_.show_invoice_manager(); };
    others.cleanup_invoices = [this] { maintenance_.cleanup_invoices(); };
    others.cleanup_attachments = [this] { maintenance_.cleanup_attachments(); };
    others.generate_sample_data = [this] { maintenance_.generate_sample_data(); };
    others.update_exchange_rates = [this] { prices_.update_exchange_rates(); };
    // Filled by position: read the switch, set the switch, test the sources. Both switch functions
    // take an index into kPriceSourceKeys, whose at() throws on an index out of range instead of
    // reading past the end. Reading looks up the kept setting by its key, while setting goes
    // through prices_.
    others.price_sources = {[this](size_t source) { return kept_->price_source_enabled(kPriceSourceKeys.at(source)); },
                            [this](size_t source, bool on) { prices_.set_source_enabled(source, on); },
                            [this] { prices_.test_sources(); }};
    others.export_encrypted_backup = [this] { vault_.export_encrypted_backup(); };
    others.restore_encrypted_backup = [this] { vault_.restore_encrypted_backup(); };
    // Must come before `others` is moved into make_tab() below; what is added after the move would
    // not reach the Settings tab.
    disposals_.fill_settings(others);
    others.show_locations = [this] { locations_.show_locations(); };
    others.mask_location_names = [this] { return locations_.mask_names(); };
    others.set_mask_location_names = [this](bool on) { locations_.set_mask_names(on); };
    QWidget* settings_page = settings_.make_tab(notebook_, std::move(others));
    vault_.show_last_encrypted_backup();

    // The order of these calls is the order of the tabs. portfolio_ has been a child of notebook_
    // since it was created, but a child becomes a page only through addTab().
    notebook_->addTab(portfolio_, QStringLiteral("📊 Portfolio"));
    notebook_->addTab(charts_page, QStringLiteral("📈 Charts"));
    notebook_->addTab(history_page, QStringLiteral("📅 History"));
    notebook_->addTab(database_page, QStringLiteral("🗃️ Database"));
    notebook_->addTab(settings_page, QStringLiteral("⚙️ Settings"));
    notebook_->setCurrentIndex(0);
}

// Menus appear in the order they are added: File, then what undo_ adds, then View, then the groups
// of the table at the end. Connections name root_ as their context object, so Qt drops them when
// the window is destroyed. The object names identify entries to findChild() and stay the same when
// a visible text is reworded.
void Velmora::create_menu_bar()
{
    QMenuBar* bar = root_->menuBar();
    QMenu* file_menu = bar->addMenu(QStringLiteral("File"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    QAction* add = file_menu->addAction(QStringLiteral("Add Item"));
    add->setObjectName(QStringLiteral("add_item_action"));
    QObject::connect(add, &QAction::triggered, root_, [this] { items_.show_add_dialog(); });
    QAction* bring_in = file_menu->addAction(QStringLiteral("📥 Import from Another Tracker..."));
    bring_in->setObjectName(QStringLiteral("import_from_tracker_action"));
    QObject::connect(bring_in, &QAction::triggered, root_, [this] { tracker_import_.import_from_tracker(); });
    QAction* export_data_action = file_menu->addAction(QStringLiteral("Export Data"));
    export_data_action->setObjectName(QStringLiteral("export_data_action"));
    QObject::connect(export_data_action, &QAction::triggered, root_, [this] { exports_.show_export_dialog(); });
    QAction* seal = file_menu->addAction(QStringLiteral("🔐 Export Encrypted Backup..."));
    seal->setObjectName(QStringLiteral("export_encrypted_backup_action"));
    QObject::connect(seal, &QAction::triggered, root_, [this] { vault_.export_encrypted_backup(); });
    QAction* unseal = file_menu->addAction(QStringLiteral("🔐 Restore Encrypted Backup..."));
    unseal->setObjectName(QStringLiteral("restore_encrypted_backup_action"));
    QObject::connect(unseal, &QAction::triggered, root_, [this] { vault_.restore_encrypted_backup(); });
    file_menu->addSeparator();
    QAction* exit = file_menu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("exit_action"));
    QObject::connect(exit, &QAction::triggered, root_, [] { QCoreApplication::quit(); });

    // Called between File and View because a menu bar keeps the order of insertion; moving this
    // call moves the menu it makes.
    undo_.make_menu(root_);

    QMenu* view_menu = bar->addMenu(QStringLiteral("View"));
    view_menu->setObjectName(QStringLiteral("view_menu"));
    QAction* summary = view_menu->addAction(QStringLiteral("Portfolio Summary"));
    summary->setObjectName(QStringLiteral("portfolio_summary_action"));
    QObject::connect(summary, &QAction::triggered, root_, [this] { exports_.show_summary(); });
    QAction* refresh = view_menu->addAction(QStringLiteral("Refresh Prices"));
    refresh->setObjectName(QStringLiteral("refresh_prices_action"));
    QObject::connect(refresh, &QAction::triggered, root_, [this] { prices_.refresh_prices(); });
    // Kept as a member, unlike the other actions here, because show_discreet_mode() later sets its
    // check mark from the setting.
    discreet_action_ = view_menu->addAction(QStringLiteral("🙈 Discreet Mode"));
    discreet_action_->setObjectName(QStringLiteral("discreet_mode_action"));
    discreet_action_->setCheckable(true);
    // Set before toggled is connected, so showing the stored state at start does not call
    // set_discreet_mode() as if the user had asked for it.
    discreet_action_->setChecked(display().discreet);
    discreet_action_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    discreet_action_->setToolTip(QStringLiteral("Hide every amount on screen; files and exports keep them"));
    // toggled carries the new state and also fires when code changes the check mark, but not when
    // setChecked() repeats the present state. So a setChecked(true) on an action already ticked
    // ends there and cannot start a loop.
    QObject::connect(discreet_action_, &QAction::toggled, root_, [this](bool on) { settings_.set_discreet_mode(on); });

    // Rows of one menu must stand next to each other, because the loop below compares a row only
    // with the menu it made last. A "Tools" row placed after "Help" would open a second Tools
    // menu.
    const struct {
        const char* menu;
        const char* entry;
        const char* name;
        // A std::function, since every lambda has a type of its own and an array needs one common
        // type.
        std::function<void()> operation;
    } entries[] = {
        {"Invoices", "Manage Invoices", "manage_invoices_action", [this] { maintenance_.show_invoice_manager(); }},
        {"Invoices", "Clean Up Invoices", "cleanup_invoices_action", [this] { maintenance_.cleanup_invoices(); }},
        {"Tools", "💰 Record Sale...", "record_sale_action", [this] { sales_.record_sale_selected(); }},
        {"Tools", "✏️ Edit Sale...", "edit_sale_action", [this] { sales_.edit_sale_selected(); }},
        {"Tools", "❌ Delete Sale", "delete_sale_action", [this] { sales_.delete_sale_selected(); }},
        {"Tools", "💰 Sell by Product...", "sell_by_product_action", [this] { disposals_.sell_by_product(); }},
        {"Tools", "📦 Move Pieces...", "move_pieces_action", [this] { locations_.move_pieces_selected(); }},
        {"Tools", "📦 Locations...", "locations_action", [this] { locations_.show_locations(); }},
        {"Tools", "Search Websites", "search_websites_action", [this] { database_.show_website_search(); }},
        {"Tools", "Generate Sample Data", "sample_data_action", [this] { maintenance_.generate_sample_data(); }},
        {"Help", "About", "about_action", [this] { maintenance_.show_about(); }},
    };
    QMenu* current = nullptr;
    for (const auto& e : entries) {
        // The first row, or a row whose menu differs from the last, starts a new menu. The two
        // "Invoices" rows share one, then the first "Tools" row opens the next.
        if (!current || current->title() != QString::fromLatin1(e.menu)) {
            current = bar->addMenu(QString::fromLatin1(e.menu));
            // "Tools" gives the object name "tools_menu", in the pattern of the menus named by
            // hand above.
            current->setObjectName(QString::fromLatin1(e.menu).toLower() + QStringLiteral("_menu"));
        }
        // Read as UTF-8 because some entries begin with an emoji, which Latin-1 would break into
        // one wrong character per byte. The menu titles and object names are plain ASCII, so
        // Latin-1 is enough for them.
        QAction* action = current->addAction(QString::fromUtf8(e.entry));
        action->setObjectName(QString::fromLatin1(e.name));
        // The operation is copied into the lambda. `entries` is a local array that is gone when
        // this method returns, so a captured reference to `e` would dangle by the first click.
        QObject::connect(action, &QAction::triggered, root_, [operation = e.operation] { operation(); });
    }
}

// Creates the Portfolio tab and connects what it reports to the rooms; the tab gets callbacks and
// signals and needs no knowledge of those rooms. create_widgets() adds it to the notebook
// afterwards.
void Velmora::setup_main_tab()
{
    portfolio_ = new PortfolioTab(display().currency, display().screen_money(), notebook_);
    QObject::connect(portfolio_, &PortfolioTab::currency_chosen, root_,
                     [this](const QString& code) { display_.set_currency(code.toStdString()); });
    // The numbers given to add_action_button() do not follow the order of the calls. Here 1 to 9
    // are each used once, so look through all the calls before choosing a number for a new button.
    portfolio_->add_action_button(1, QStringLiteral("➕ Add Item"), QStringLiteral("add_item_button"),
                                  [this] { items_.show_add_dialog(); });
    portfolio_->set_empty_actions([this] { items_.show_add_dialog(); },
                                  [this] { maintenance_.generate_sample_data(); });
    portfolio_->add_action_button(2, QStringLiteral("✏️ Edit Selected"), QStringLiteral("edit_selected_button"),
                                  [this] { items_.edit_selected(); });
    // Press and release arrive as separate signals with a row each, and both go to items_, which
    // alone sees the two ends of a drag.
    QObject::connect(portfolio_, &PortfolioTab::left_pressed, root_, [this](int row) { items_.on_drag_start(row); });
    QObject::connect(portfolio_, &PortfolioTab::left_released, root_, [this](int row) { items_.on_drag_release(row); });
    QObject::connect(portfolio_, &PortfolioTab::context_menu_requested, root_,
                     [this](int row, const QPoint& at) { items_.show_context_menu(row, at); });
    QObject::connect(portfolio_, &PortfolioTab::left_double_clicked, root_, [this] { items_.on_item_double_click(); });
    // Goes straight to edit_selected(), as the Edit Selected button does, while a double click has
    // its own handler in items_.
    QObject::connect(portfolio_, &PortfolioTab::open_requested, root_, [this] { items_.edit_selected(); });
    // Shares delete_selected() with the Delete Selected button, so both ways of deleting behave
    // alike.
    QObject::connect(portfolio_, &PortfolioTab::delete_requested, root_, [this] { items_.delete_selected(); });
    portfolio_->add_action_button(4, QStringLiteral("📋 Duplicate Item"), QStringLiteral("duplicate_button"),
                                  [this] { items_.duplicate_selected(); });
    portfolio_->add_action_button(5, QStringLiteral("🌐 Search Websites"), QStringLiteral("search_websites_button"),
                                  [this] { database_.show_website_search(); });
    portfolio_->add_action_button(6, QStringLiteral("📊 Portfolio Summary"), QStringLiteral("summary_button"),
                                  [this] { exports_.show_summary(); });
    portfolio_->add_action_button(9, QStringLiteral("💾 Export Data"), QStringLiteral("export_button"),
                                  [this] { exports_.show_export_dialog(); });
    portfolio_->add_action_button(7, QStringLiteral("📋 Invoice Manager"), QStringLiteral("invoice_manager_button"),
                                  [this] { maintenance_.show_invoice_manager(); });
    portfolio_->add_action_button(8, QStringLiteral("❌ Delete Selected"), QStringLiteral("delete_button"),
                                  [this] { items_.delete_selected(); });
    portfolio_->add_action_button(3, QStringLiteral("🔄 Refresh Now"), QStringLiteral("refresh_now_button"),
                                  [this] { prices_.refresh_prices(); });
}

}  // namespace velmora
