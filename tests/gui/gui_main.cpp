// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches the real quotes service: without a fake server of its
    // own, a test's price workers meet a closed loopback port.
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Like the application, leave price workers that still wait behind.
    std::fflush(stdout);
    std::_Exit(status);
}
