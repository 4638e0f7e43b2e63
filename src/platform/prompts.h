// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace velmora {

// Every message box and file dialog of the application goes through this,
// so that tests can script the answers and read every title and text.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // A yes/no question whose default answer (Enter) is No.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // The same with its Yes button named for what it does ("Open Anyway").
    virtual bool question_with(QWidget* parent, const QString& title, const QString& text, const QString& yes_text)
    {
        (void)yes_text;
        return question(parent, title, text);
    }
    // A choice between two actions named by their buttons; true for the
    // first. The default (Enter, Escape, closing the box) is the second.
    virtual bool choose(QWidget* parent, const QString& title, const QString& text, const QString& first,
                        const QString& second)
    {
        (void)second;
        return question_with(parent, title, text, first);
    }
    // An empty text when the user cancels. Filters as "Label (*.ext);;...".
    virtual QString open_file(QWidget* parent, const QString& title, const QString& filters) = 0;
    virtual QString save_file(QWidget* parent, const QString& title, const QString& default_suffix,
                              const QString& filters) = 0;
    // The same with a file name proposed.
    virtual QString save_file_named(QWidget* parent, const QString& title, const QString& proposed_name,
                                    const QString& filters) = 0;
    // A passphrase as UTF-8, none when cancelled. A new one (choose_new) is
    // typed twice, with a hint of its strength, and must pass passphrase_problem.
    virtual std::optional<std::string> passphrase(QWidget* parent, const QString& title, bool choose_new) = 0;
    // A line of text, none when cancelled.
    virtual std::optional<QString> text(QWidget* parent, const QString& title, const QString& label,
                                        const QString& initial) = 0;
};

// The real boxes and dialogs of Qt.
class QtPrompts final : public Prompts {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    bool question_with(QWidget* parent, const QString& title, const QString& text, const QString& yes_text) override;
    bool choose(QWidget* parent, const QString& title, const QString& text, const QString& first,
                const QString& second) override;
    QString open_file(QWidget* parent, const QString& title, const QString& filters) override;
    QString save_file(QWidget* parent, const QString& title, const QString& default_suffix,
                      const QString& filters) override;
    QString save_file_named(QWidget* parent, const QString& title, const QString& proposed_name,
                            const QString& filters) override;
    std::optional<std::string> passphrase(QWidget* parent, const QString& title, bool choose_new) override;
    std::optional<QString> text(QWidget* parent, const QString& title, const QString& label,
                                const QString& initial) override;
};

}  // namespace velmora
