// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMainWindow>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/velmora.h"
#include "dialogs/restore_dialog.h"
#include "prices/price_fetch.h"
#include "records/sale_record.h"
#include "support/fake_platform.h"
#include "support/sales.h"
#include "support/temp_work_dir.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velmora::test {

// A real main window and application object in a fresh working directory,
// with scripted message boxes and desktop.
class AppFixture : public ::testing::Test {
protected:
    void start()
    {
        root = std::make_unique<QMainWindow>();
        app = std::make_unique<Velmora>(root.get(), Platform{prompts, desktop});
        // Tests change the lists directly: not while the writer still compares them with their files.
        app->finish_saves();
    }
    void TearDown() override
    {
        // A progress window closes before the box that says how its work ended,
        // or it would stand over that box and block its OK.
        for (const FakePrompts::Shown& box : prompts.shown) {
            if (box.kind == u"information" || box.kind == u"warning" || box.kind == u"error") {
                EXPECT_FALSE(box.over_progress) << box.kind.toStdString() << " over a progress window: "
                                                << box.title.toStdString() << " / " << box.text.toStdString();
            }
        }
        app.reset();
        root.reset();
    }

    // Handles events until the condition holds; false after the time is up.
    static bool wait_until(const std::function<bool()>& condition, int milliseconds = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    }

    // Closed dialogs delete themselves when control returns to the event loop.
    static void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The newest message box as "Title / Text", or nothing.
    QString last_box() const
    {
        return prompts.shown.empty() ? QString()
                                     : prompts.shown.back().title + QStringLiteral(" / ") + prompts.shown.back().text;
    }

    // What the GUI thread does with one worker's fetched prices: record,
    // save, revalue. Every price is the one given, in NZD.
    void price_cycle(double price = 100.0)
    {
        PriceResult result;
        result.currency = "NZD";
        for (Number& p : result.prices)
            p = Number::of_real(price);
        result.record = true;
        app->prices().on_price_result(result);
        app->finish_saves();  // what the cycle wrote is on disk, its failure reported
    }

    // Opens the restore dialog with the named backup selected.
    RestoreDialog* restore_dialog_at(const char* backup)
    {
        app->maintenance().restore_backup();
        auto* dialog = root->findChild<RestoreDialog*>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        auto* list = dialog->findChild<QListWidget*>();
        const auto found = list->findItems(QString::fromLatin1(backup), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << backup;
        if (!found.isEmpty())
            list->setCurrentItem(found[0]);
        return dialog;
    }

    template <typename T>
    T* find(const char* name) const
    {
        T* widget = root->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TempWorkDir dir;
    FakePrompts prompts;
    FakeDesktop desktop;
    std::unique_ptr<QMainWindow> root;
    std::unique_ptr<Velmora> app;
};

}  // namespace velmora::test
