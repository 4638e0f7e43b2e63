// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWheelEvent>

namespace velmora {
namespace {

bool takes_values_from_wheel(QObject* object)
{
    return qobject_cast<QAbstractSpinBox*>(object) != nullptr || qobject_cast<QComboBox*>(object) != nullptr;
}

// The page the box stands on scrolls as if the wheel were turned over it.
void scroll_page(QWidget* box, QWheelEvent* wheel)
{
    for (QWidget* up = box->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        // Only a page the box scrolls with: not a box beside the area's view.
        if (!area || !area->viewport()->isAncestorOf(box))
            continue;
        QWidget* viewport = area->viewport();
        QWheelEvent page(viewport->mapFromGlobal(box->mapToGlobal(wheel->position())), wheel->globalPosition(),
                         wheel->pixelDelta(),
                         wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                         wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport, &page);
        wheel->accept();
        return;
    }
    // No page to scroll: ignored, it goes on to the box's parents.
    wheel->ignore();
}

class WheelGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && takes_values_from_wheel(watched)) {
            // Turning the wheel over a box must not give it the focus either.
            auto* box = static_cast<QWidget*>(watched);
            if (box->focusPolicy() == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
        } else if (event->type() == QEvent::Wheel && takes_values_from_wheel(watched) &&
                   !static_cast<QWidget*>(watched)->hasFocus()) {
            scroll_page(static_cast<QWidget*>(watched), static_cast<QWheelEvent*>(event));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void install_wheel_guard()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new WheelGuard(qApp));
}

}  // namespace velmora
