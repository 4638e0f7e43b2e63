// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/masked_field.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "records/money_format.h"

namespace velmora {

// Hides an amount by painting a fixed mask in place of the line edit's content, while the real
// text stays in the field for text() and editing. set_masked switches both the echo mode and the
// painting, and the eye button drives it through its checked state.
MaskedField::MaskedField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void MaskedField::set_masked(bool masked)
{
    masked_ = masked;
    // Password mode keeps the text from copies, drags and screen readers;
    // the painting below hides its length as well.
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    update();
}

QString MaskedField::shown_text() const
{
    if (!masked_)
        return text();
    return text().isEmpty() ? QString() : QString::fromUtf8(kAmountMask);
}

void MaskedField::paintEvent(QPaintEvent* event)
{
    // An empty field is painted as usual even when masked, so a mask always means that there is
    // text.
    if (!masked_ || text().isEmpty()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // Only the frame and background come from the style; the base paintEvent is skipped, as it
    // would draw one dot per character.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).adjusted(4, 0, -4, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(kAmountMask));
}

QToolButton* eye_button(MaskedField* field, QWidget* parent)
{
    auto* eye = new QToolButton(parent);
    // The name is read once, here, so the field needs its object name before this call.
    eye->setObjectName(field->objectName() + QStringLiteral("_eye"));
    eye->setText(QStringLiteral("👁"));
    eye->setCheckable(true);
    eye->setToolTip(QStringLiteral("Show the amount"));
    // The button starts unchecked without calling set_masked: a field that is to start hidden has
    // to be masked separately.
    QObject::connect(eye, &QToolButton::toggled, field, [field, eye](bool shown) {
        field->set_masked(!shown);
        eye->setToolTip(shown ? QStringLiteral("Hide the amount") : QStringLiteral("Show the amount"));
    });
    return eye;
}

}  // namespace velmora
