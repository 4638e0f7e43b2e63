// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace velmora {

// The desktop's default-application launcher and the user's web browser.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Starts the launcher and does not wait for it; its exit status is not
    // examined. Returns the description of the failure when the launcher
    // cannot be started.
    virtual std::optional<QString> open_with_default_app(const QString& path) = 0;
    // The same for an address in the browser.
    virtual std::optional<QString> open_url(const QString& url) = 0;
};

class Prompts;
// Opens the address in the browser; when none can be started, a box shows
// the address to copy, and why.
void open_address(Desktop& desktop, Prompts& prompts, QWidget* parent, const QString& url);

// The path as handed to the launcher: one that starts with "-" is given as
// "./-..." so that it can never be taken for an option.
QString launcher_argument(const QString& path);

class SystemDesktop final : public Desktop {
public:
    std::optional<QString> open_with_default_app(const QString& path) override;
    std::optional<QString> open_url(const QString& url) override;
};

}  // namespace velmora
