// SPDX-License-Identifier: GPL-3.0-or-later
// A wheel turned over a box the user is not editing scrolls the page, never
// the box's value.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "dialogs/add_item_dialog.h"
#include "gui/app_fixture.h"
#include "widgets/wheel_guard.h"

namespace velmora::test {
namespace {

// One notch down, over the middle of the widget.
void turn_wheel_over(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

TEST(WheelGuard, AnUnfocusedBoxScrollsItsPageAndAFocusedOneChanges)
{
    install_wheel_guard();
    QScrollArea page;
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("—"), QStringLiteral("NGC"), QStringLiteral("PCGS")});
    auto* other = new QSpinBox;
    layout->addWidget(spin);
    layout->addWidget(combo);
    layout->addWidget(other);
    layout->addSpacing(3000);
    page.setWidget(body);
    page.resize(300, 200);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    other->setFocus();

    QScrollBar* bar = page.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    turn_wheel_over(spin);
    EXPECT_EQ(spin->value(), 50);
    EXPECT_GT(bar->value(), 0);  // the page moved instead
    const int scrolled = bar->value();
    turn_wheel_over(combo);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_GT(bar->value(), scrolled);
    EXPECT_EQ(spin->focusPolicy(), Qt::StrongFocus);  // the wheel gives no focus either

    // Clicked into, the box is the user's to turn.
    spin->setFocus();
    ASSERT_TRUE(spin->hasFocus());
    turn_wheel_over(spin);
    EXPECT_EQ(spin->value(), 49);
}

// The two boxes a newcomer changed by scrolling.
TEST_F(AppFixture, TheWheelOverSettingsAndAddItemBoxesChangesNothing)
{
    start();
    auto* copper = find<QDoubleSpinBox>("buy_back_copper");
    const double before = copper->value();
    turn_wheel_over(copper);
    EXPECT_EQ(copper->value(), before);

    app->items().show_add_dialog();
    auto* dialog = root->findChild<AddItemDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* service = dialog->findChild<QComboBox*>(QStringLiteral("grading_service"));
    ASSERT_NE(service, nullptr);
    const int chosen = service->currentIndex();
    turn_wheel_over(service);
    EXPECT_EQ(service->currentIndex(), chosen);
    dialog->close();
}

}  // namespace
}  // namespace velmora::test
