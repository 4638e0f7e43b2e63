// SPDX-License-Identifier: GPL-3.0-or-later
// Every emoji the window shows is drawn from the colour emoji font, and the
// words around it from a text font.
#include <QAbstractButton>
#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTextLayout>

#include "gui/app_fixture.h"
#include "widgets/emoji_fonts.h"

namespace velmora::test {
namespace {

bool is_emoji(char32_t c)
{
    return (c >= 0x2190 && c <= 0x2BFF && c != 0x2022) || c >= 0x1F000;
}

// The family the character at `index` of `text` is drawn from in `font`.
QString family_drawing(const QString& text, qsizetype index, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const int length = QChar::isHighSurrogate(text[index].unicode()) ? 2 : 1;
    const QList<QGlyphRun> runs = layout.glyphRuns(static_cast<int>(index), length);
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

// Texts with at least one emoji, from the widgets that show them.
QList<std::pair<QString, QFont>> texts_with_emoji(QWidget* root)
{
    QList<std::pair<QString, QFont>> texts;
    auto add = [&texts](const QString& text, const QFont& font) {
        for (char32_t c : text.toUcs4())
            if (is_emoji(c)) {
                texts.append({text, font});
                return;
            }
    };
    for (auto* button : root->findChildren<QAbstractButton*>())
        add(button->text(), button->font());
    for (auto* label : root->findChildren<QLabel*>())
        add(label->text(), label->font());
    for (auto* box : root->findChildren<QGroupBox*>())
        add(box->title(), box->font());
    for (auto* bar : root->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            add(bar->tabText(i), bar->font());
    return texts;
}

TEST(ColourEmoji, FontsPutTheColourFontRightAfterATextFontWithoutEmoji)
{
    for (const QFont& font : {QApplication::font(), arial_font(12, true)}) {
        const QStringList families = font.families();
        ASSERT_EQ(families.size(), 2);
        EXPECT_EQ(families[1], QString::fromLatin1(kColourEmojiFamily));
        const QString text = QStringLiteral("⚙️ Settings 12");
        EXPECT_EQ(family_drawing(text, 0, font), QString::fromLatin1(kColourEmojiFamily));
        EXPECT_EQ(family_drawing(text, 3, font), families[0]);  // "S"
        EXPECT_EQ(family_drawing(text, 12, font), families[0]);  // "1"
    }
}

TEST_F(AppFixture, EveryEmojiOfTheWindowIsDrawnInColour)
{
    start();
    root->show();
    const auto texts = texts_with_emoji(root.get());
    ASSERT_GE(texts.size(), 10);  // tabs, buttons and group boxes
    for (const auto& [text, font] : texts) {
        qsizetype index = 0;
        for (char32_t c : text.toUcs4()) {
            if (is_emoji(c)) {
                EXPECT_EQ(family_drawing(text, index, font), QString::fromLatin1(kColourEmojiFamily)) << text.toStdString();
            }
            index += QChar::requiresSurrogates(c) ? 2 : 1;
        }
    }
}

}  // namespace
}  // namespace velmora::test
