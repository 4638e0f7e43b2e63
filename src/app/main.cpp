// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QMainWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/app_style.h"
#include "app/application.h"
#include "platform/desktop.h"
#include "app/first_paint.h"
#include "app/instance_lock.h"
#include "platform/prompts.h"
#include "app/termination.h"
#include "app/velmora.h"
#include "files/memory_tuning.h"
#include "widgets/emoji_fonts.h"

namespace {

// Price workers still waiting on the network are abandoned, not joined:
// the process ends here, before anything they could touch is torn down.
[[noreturn]] void end_process(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace

// The quotes client, charts, spreadsheet, CSV and PDF facilities are linked
// in at build time, so there is nothing to look for before the window opens.
int main(int argc, char** argv)
{
    velmora::keep_freed_memory_for_reuse();
    velmora::Application app(argc, argv);
    velmora::Application::setApplicationName(QStringLiteral("Velmora"));
    velmora::Application::setStyle(new velmora::AppStyle);
    velmora::use_colour_emoji_everywhere();
    velmora::quit_event_loop_on_termination_signals();
    // A write beyond a file-size limit then fails with EFBIG and is reported
    // like a full disk, instead of killing the process half-way.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    velmora::QtPrompts prompts;
    velmora::InstanceLock lock(QDir::currentPath());
    if (!velmora::lock_data_folder(lock, prompts))
        end_process(1);
    velmora::SystemDesktop desktop;
    QMainWindow root;
    velmora::report_first_paint_if_asked(&root);
    try {
        velmora::Velmora velmora(&root, {prompts, desktop});
        root.show();
        const int status = velmora::Application::exec();
        lock.release();
        end_process(status);
    } catch (const std::exception& error) {
        // Started from the desktop there is no terminal to read: a box says it too.
        const std::string line = std::string("Velmora cannot start: ") + error.what();
        std::cerr << line << std::endl;
        prompts.error(nullptr, QStringLiteral("Error"), QString::fromStdString(line));
        lock.release();
        end_process(1);
    }
}
