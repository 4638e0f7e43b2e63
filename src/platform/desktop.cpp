// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop.h"
#include "platform/prompts.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace velmora {

QString launcher_argument(const QString& path)
{
    // A relative path that starts with a dash would be read as an option.
    if (path.startsWith(QLatin1Char('-')))
        return QStringLiteral("./") + path;
    return path;
}

namespace {

#if !defined(Q_OS_WIN)
// Starts the desktop's launcher with one argument, never through a shell,
// and does not wait for it: some stay as long as the viewer is open, and
// the window and the price cycle must go on meanwhile.
std::optional<QString> start_launcher(const QString& argument)
{
#if defined(Q_OS_MACOS)
    const QString launcher = QStringLiteral("open");
#else
    const QString launcher = QStringLiteral("xdg-open");
#endif
    QProcess process;
    process.setProgram(launcher);
    process.setArguments({argument});
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        const QString why = process.errorString();
        return QStringLiteral("%1: %2").arg(launcher, why.isEmpty() ? QStringLiteral("could not be started") : why);
    }
    return std::nullopt;
}
#endif

}  // namespace

std::optional<QString> SystemDesktop::open_with_default_app(const QString& path)
{
#if defined(Q_OS_WIN)
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QStringLiteral("the shell could not open '%1'").arg(path);
    return std::nullopt;
#else
    return start_launcher(launcher_argument(path));
#endif
}

std::optional<QString> SystemDesktop::open_url(const QString& url)
{
#if defined(Q_OS_WIN)
    if (!QDesktopServices::openUrl(QUrl(url)))
        return QStringLiteral("no browser took the address");
    return std::nullopt;
#else
    // The address goes to the browser exactly as composed: QUrl would
    // decode %41 to A and encode other characters anew.
    return start_launcher(url);
#endif
}

void open_address(Desktop& desktop, Prompts& prompts, QWidget* parent, const QString& url)
{
    if (const auto failure = desktop.open_url(url))
        prompts.information(parent, QStringLiteral("Open in Browser"),
                            QStringLiteral("No browser could be opened (%1). The address, to copy into one:\n\n%2")
                                .arg(*failure, url));
}

}  // namespace velmora
