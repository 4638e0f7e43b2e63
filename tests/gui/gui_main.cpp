// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "widgets/emoji_fonts.h"

int main(int argc, char** argv)
{
    // One 1920 x 1200 screen, so that windows open at the sizes they ask for;
    // VELMORA_TEST_SCREEN ("1000x700") gives a smaller one.
    int width = 1920;
    int height = 1200;
    if (const char* asked = std::getenv("VELMORA_TEST_SCREEN"))
        std::sscanf(asked, "%dx%d", &width, &height);
    const QByteArray screens = QDir::temp()
                                   .filePath(QStringLiteral("velmora-gui-tests-screen-%1x%2.json").arg(width).arg(height))
                                   .toLocal8Bit();
    if (FILE* config = std::fopen(screens.constData(), "w")) {
        std::fprintf(config,
                     R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %d, "height": %d,)"
                     R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                     width, height);
        std::fclose(config);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
    // No test reaches the real quotes service: without a fake server of its
    // own, a test's price workers meet a closed loopback port.
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_SPOT_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_ECB_URL", "http://127.0.0.1:9");
    // The files tests write are private, as the application makes its own:
    // no start finds any to tighten unless a test asks for it.
    ::umask(077);
    QApplication app(argc, argv);
    velmora::use_colour_emoji_everywhere();  // as the application does at start
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Like the application, leave price workers that still wait behind.
    std::fflush(stdout);
    std::_Exit(status);
}
