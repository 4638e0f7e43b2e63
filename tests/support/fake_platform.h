// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/prompts.h"

namespace velmora::test {

// Records every box and dialog and answers from a script.
class FakePrompts final : public Prompts {
public:
    // Entries are appended in call order, before the scripted answer is taken. What text holds
    // depends on the call: the filters for open_file and save_file, the proposed name for
    // save_file_named, "new" or "enter" for passphrase, and the field's label for text.
    struct Shown {
        QString kind;  // information, warning, error, question, open_file, save_file
        QString title;
        QString text;
        bool on_gui_thread = true;  // boxes belong to the GUI thread only
        bool over_progress = false;  // a progress window was on screen when it opened
    };

    void information(QWidget*, const QString& title, const QString& text) override { record(u"information", title, text); }
    void warning(QWidget*, const QString& title, const QString& text) override { record(u"warning", title, text); }
    void error(QWidget*, const QString& title, const QString& text) override { record(u"error", title, text); }
    bool question(QWidget*, const QString& title, const QString& text) override
    {
        record(u"question", title, text);
        // Runs after the question is recorded and before an answer is taken, so the callback
        // already finds the question in shown and can still queue the answer to it.
        if (while_asking)
            while_asking();
        // An unscripted question counts as declined, so a test that needs a yes has to queue it.
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString open_file(QWidget*, const QString& title, const QString& filters) override
    {
        record(u"open_file", title, filters);
        return next_file();
    }
    QString save_file(QWidget*, const QString& title, const QString&, const QString& filters) override
    {
        record(u"save_file", title, filters);
        return next_file();
    }
    QString save_file_named(QWidget*, const QString& title, const QString& proposed, const QString&) override
    {
        // Recorded under the same kind as save_file and fed from the same files queue; here the
        // text is the proposed name, not the filters.
        record(u"save_file", title, proposed);
        return next_file();
    }
    std::optional<std::string> passphrase(QWidget*, const QString& title, bool choose_new) override
    {
        record(u"passphrase", title, choose_new ? QStringLiteral("new") : QStringLiteral("enter"));
        if (passphrases.empty())
            return std::nullopt;
        std::string given = passphrases.front();
        passphrases.pop_front();
        return given;
    }

    std::vector<Shown> shown;
    std::deque<bool> answers;
    // Runs while a question is open, as the event loop does meanwhile.
    std::function<void()> while_asking;
    std::deque<QString> files;
    std::deque<std::string> passphrases;  // none left: cancelled
    std::deque<QString> texts;            // none left: cancelled
    std::optional<QString> text(QWidget*, const QString& title, const QString& label, const QString&) override
    {
        record(u"text", title, label);
        if (texts.empty())
            return std::nullopt;
        QString given = texts.front();
        texts.pop_front();
        return given;
    }

private:
    void record(const char16_t* kind, const QString& title, const QString& text)
    {
        // Qt widgets belong to the GUI thread, so they are searched only there. A box opened from
        // another thread is recorded with over_progress false, whatever is on screen.
        bool progress = false;
        if (QThread::currentThread() == qApp->thread())
            for (QWidget* window : QApplication::allWidgets())
                progress = progress || (qobject_cast<QProgressDialog*>(window) && window->isVisible());
        shown.push_back({QString::fromUtf16(kind), title, text, QThread::currentThread() == qApp->thread(), progress});
    }
    QString next_file()
    {
        // The open and save dialogs share this queue in the order they are shown. With none left
        // the result is a null QString, as from a cancelled Qt file dialog.
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

// Notes what was asked to open and launches nothing. The note is made even when a failure is set,
// so a test can check both the attempt and how its error is handled.
class FakeDesktop final : public Desktop {
public:
    std::optional<QString> open_with_default_app(const QString& path) override
    {
        opened.append(path);
        return failure;
    }
    std::optional<QString> open_url(const QString& url) override
    {
        urls.append(url);
        return url_failure;
    }

    QStringList opened;
    QStringList urls;
    std::optional<QString> failure;
    std::optional<QString> url_failure;  // set: no browser starts
};

}  // namespace velmora::test
