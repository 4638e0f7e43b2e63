// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>

#include "app/velmora.h"
#include "support/fake_platform.h"
#include "support/temp_work_dir.h"

namespace velmora::test {

// A real main window and application object in a fresh working directory,
// with scripted message boxes and desktop.
class AppFixture : public ::testing::Test {
protected:
    void start()
    {
        root = std::make_unique<QMainWindow>();
        app = std::make_unique<Velmora>(root.get(), Platform{prompts, desktop});
    }
    void TearDown() override
    {
        app.reset();
        root.reset();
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
