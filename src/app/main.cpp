// SPDX-License-Identifier: GPL-3.0-or-later
#include <QMainWindow>

#include <exception>
#include <iostream>

#include "app/app_style.h"
#include "app/application.h"
#include "app/desktop.h"
#include "app/prompts.h"
#include "app/velmora.h"
#include "store/memory_tuning.h"

// The quotes client, charts, spreadsheet, CSV and PDF facilities are linked
// in at build time, so there is nothing to look for before the window opens.
int main(int argc, char** argv)
{
    velmora::keep_freed_memory_for_reuse();
    velmora::Application app(argc, argv);
    velmora::Application::setApplicationName(QStringLiteral("Velmora"));
    velmora::Application::setStyle(new velmora::AppStyle);

    velmora::QtPrompts prompts;
    velmora::SystemDesktop desktop;
    QMainWindow root;
    try {
        velmora::Velmora velmora(&root, {prompts, desktop});
        root.show();
        return velmora::Application::exec();
    } catch (const std::exception& error) {
        std::cerr << "Velmora cannot start: " << error.what() << std::endl;
        return 1;
    }
}
