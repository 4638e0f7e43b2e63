// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace velmora {

// Hands files and web addresses to the desktop's own programs. Opening a file returns nullopt, or
// a text describing the failure for the caller to show.
std::optional<QString> SystemDesktop::open_with_default_app(const QString& path)
{
#if defined(Q_OS_WIN)
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QStringLiteral("the shell could not open '%1'").arg(path);
    return std::nullopt;
#else
#if defined(Q_OS_MACOS)
    const QString launcher = QStringLiteral("open");
#else
    const QString launcher = QStringLiteral("xdg-open");
#endif
    // The path goes as one argument, never through a shell.
    QProcess process;
    process.start(launcher, {path});
    if (!process.waitForStarted())
        return QStringLiteral("%1: %2").arg(launcher, process.errorString());
    // Blocks without a time limit until the launcher ends. Without the wait, the local QProcess
    // would be destroyed on return and kill a launcher still running.
    process.waitForFinished(-1);
    return std::nullopt;
#endif
}

void SystemDesktop::open_url(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

}  // namespace velmora
