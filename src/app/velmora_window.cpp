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
#include "views/charts_tab.h"
#include "views/portfolio_tab.h"

namespace velmora {

void Velmora::create_widgets()
{
    create_menu_bar();

    auto* central = new QWidget(root);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(10, 10, 10, 10);
    notebook = new QTabWidget(central);
    notebook->setObjectName(QStringLiteral("notebook"));
    layout->addWidget(notebook);
    root->setCentralWidget(central);

    setup_main_tab();
    QWidget* charts_page = charts_.make_tab(notebook);
    setup_history_tab();
    setup_database_tab();
    setup_settings_tab();

    notebook->addTab(main_frame, QStringLiteral("📊 Portfolio"));
    notebook->addTab(charts_page, QStringLiteral("📈 Charts"));
    notebook->addTab(history_frame, QStringLiteral("📅 History"));
    notebook->addTab(database_frame, QStringLiteral("🗃️ Database"));
    notebook->addTab(settings_frame, QStringLiteral("⚙️ Settings"));
    notebook->setCurrentIndex(0);
}

void Velmora::create_menu_bar()
{
    QMenuBar* bar = root->menuBar();
    QMenu* file_menu = bar->addMenu(QStringLiteral("File"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    QAction* add = file_menu->addAction(QStringLiteral("Add Item"));
    add->setObjectName(QStringLiteral("add_item_action"));
    QObject::connect(add, &QAction::triggered, root, [this] { show_add_dialog(); });
    QAction* export_data_action = file_menu->addAction(QStringLiteral("Export Data"));
    export_data_action->setObjectName(QStringLiteral("export_data_action"));
    QObject::connect(export_data_action, &QAction::triggered, root, [this] { exports_.show_export_dialog(); });
    QAction* seal = file_menu->addAction(QStringLiteral("🔐 Export Encrypted Backup..."));
    seal->setObjectName(QStringLiteral("export_encrypted_backup_action"));
    QObject::connect(seal, &QAction::triggered, root, [this] { vault_.export_encrypted_backup(); });
    QAction* unseal = file_menu->addAction(QStringLiteral("🔐 Restore Encrypted Backup..."));
    unseal->setObjectName(QStringLiteral("restore_encrypted_backup_action"));
    QObject::connect(unseal, &QAction::triggered, root, [this] { vault_.restore_encrypted_backup(); });
    file_menu->addSeparator();
    QAction* exit = file_menu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("exit_action"));
    QObject::connect(exit, &QAction::triggered, root, [] { QCoreApplication::quit(); });

    create_edit_menu();

    QMenu* view_menu = bar->addMenu(QStringLiteral("View"));
    view_menu->setObjectName(QStringLiteral("view_menu"));
    QAction* summary = view_menu->addAction(QStringLiteral("Portfolio Summary"));
    summary->setObjectName(QStringLiteral("portfolio_summary_action"));
    QObject::connect(summary, &QAction::triggered, root, [this] { exports_.show_summary(); });
    QAction* refresh = view_menu->addAction(QStringLiteral("Refresh Prices"));
    refresh->setObjectName(QStringLiteral("refresh_prices_action"));
    QObject::connect(refresh, &QAction::triggered, root, [this] { refresh_prices(); });
    discreet_action_ = view_menu->addAction(QStringLiteral("🙈 Discreet Mode"));
    discreet_action_->setObjectName(QStringLiteral("discreet_mode_action"));
    discreet_action_->setCheckable(true);
    discreet_action_->setChecked(discreet_mode());
    discreet_action_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    discreet_action_->setToolTip(QStringLiteral("Hide every amount on screen; files and exports keep them"));
    QObject::connect(discreet_action_, &QAction::toggled, root, [this](bool on) { set_discreet_mode(on); });

    const struct {
        const char* menu;
        const char* entry;
        const char* name;
        std::function<void()> operation;
    } entries[] = {
        {"Invoices", "Manage Invoices", "manage_invoices_action", [this] { maintenance_.show_invoice_manager(); }},
        {"Invoices", "Clean Up Invoices", "cleanup_invoices_action", [this] { maintenance_.cleanup_invoices(); }},
        {"Tools", "💰 Record Sale...", "record_sale_action", [this] { record_sale_selected(); }},
        {"Tools", "✏️ Edit Sale...", "edit_sale_action", [this] { edit_sale_selected(); }},
        {"Tools", "❌ Delete Sale", "delete_sale_action", [this] { delete_sale_selected(); }},
        {"Tools", "Search Websites", "search_websites_action", [this] { show_website_search(); }},
        {"Tools", "Generate Sample Data", "sample_data_action", [this] { maintenance_.generate_sample_data(); }},
        {"Help", "About", "about_action", [this] { maintenance_.show_about(); }},
    };
    QMenu* current = nullptr;
    for (const auto& e : entries) {
        if (!current || current->title() != QString::fromLatin1(e.menu)) {
            current = bar->addMenu(QString::fromLatin1(e.menu));
            current->setObjectName(QString::fromLatin1(e.menu).toLower() + QStringLiteral("_menu"));
        }
        QAction* action = current->addAction(QString::fromUtf8(e.entry));
        action->setObjectName(QString::fromLatin1(e.name));
        QObject::connect(action, &QAction::triggered, root, [operation = e.operation] { operation(); });
    }
}

}  // namespace velmora
