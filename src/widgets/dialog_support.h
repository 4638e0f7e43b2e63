// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QPushButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace velmora {

class FreeSpinBox;

// Sizes the dialog, makes it modal for the main window and centres it over
// it (divisions rounding down).
void center_over_root(QDialog* dialog, QWidget* root, int width, int height);
// The size a window may take on a screen's available area: at most 90 % of
// it each way, so that its buttons stay in view; what does not fit scrolls.
QSize fit_to_screen(QSize wanted, const QRect& available);

// A dialog body that scrolls when the window is too small for it: returns the
// two-column grid (labels left, fields right) inside the scroll area.
QGridLayout* scrolling_form(QDialog* dialog);
// The dialog's buttons below its scrolling form, always in view.
void pin_below_form(QDialog* dialog, QWidget* buttons);

// Width of n average characters of the widget's font.
// Fills owner with a scroll area and returns the widget inside it, which
// takes the owner's contents.
QWidget* scrolling_body(QWidget* owner, const QString& scroll_name = {});

int char_width(const QWidget* widget, int n);

// "❌ Cancel" ("cancel_button"), closing the dialog.
QPushButton* cancel_button(QDialog* dialog, QWidget* parent);

// The field a message just named, focused with its text selected, ready to be typed over.
void focus_for_correction(QWidget* field);

QFont bold_label_font();

// The pieces the two item dialogs share: the Quantity spin box (1 to 1000,
// text free), the five-line Notes box, and the date hint below the date.
FreeSpinBox* quantity_box(QWidget* parent);
QPlainTextEdit* notes_box(const QString& text, QWidget* parent);
QLabel* date_hint(QWidget* parent);
QLabel* form_label(const QString& text, bool bold, QWidget* parent);
// A row for a form's second column: a field with what goes beside it (a
// currency, an eye button), no margins, 5 pixels between.
QHBoxLayout* field_row(QWidget* row);
// Draws a label's text in a colour of the light themes, or in a lighter
// tint of it that stays readable when the theme is dark.
void set_text_colour(QLabel* label, const QColor& colour);
// The lightest background a label of the theme may stand on.
QColor lightest_background();
// Gives the label back the theme's text colour.
void clear_text_colour(QLabel* label);
// Draws every label coloured by set_text_colour again, after a theme change.
void recolour_texts();
inline constexpr const char* kTextColourProperty = "velmora_text_colour";

inline const QColor kGrey = QColor(0x80, 0x80, 0x80);
inline const QColor kGreen = QColor(0x00, 0x80, 0x00);
inline const QColor kBlack = QColor(0x00, 0x00, 0x00);
// Text that warns (prices that are not live): dark orange, at least 4.7:1 on the light frames.
inline constexpr const char* kWarningColour = "#A65200";

}  // namespace velmora
