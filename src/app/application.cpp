// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <exception>
#include <iostream>

namespace velmora {

// Routes event delivery through a try block, because Qt does not support exceptions that escape
// from handlers into its event loop.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        std::cerr << "Unexpected error: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "Unexpected error" << std::endl;
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

}  // namespace velmora
