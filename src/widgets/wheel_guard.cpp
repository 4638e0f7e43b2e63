// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace velmora {
namespace {

bool takes_values_from_wheel(QObject* object)
{
    return qobject_cast<QAbstractSpinBox*>(object) != nullptr || qobject_cast<QComboBox*>(object) != nullptr;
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
            // Ignored, the event travels on to the parents: the scroll area.
            event->ignore();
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
