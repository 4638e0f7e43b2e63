// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QMessageBox;
class QWidget;

namespace velmora {

// Text that can come from a data file, a CSV cell, a file name or the network
// is shown as itself: Qt would otherwise take anything that looks like HTML
// as markup, load the images it names and let it restyle the question asked.

// A label that never reads its text as markup.
QLabel* plain_label(const QString& text, QWidget* parent);
void make_plain(QMessageBox& box);

// For places that only take rich text (tooltips): the text escaped and
// marked as rich text, so it shows literally.
QString plain_tooltip(const QString& text);

// For places that always read their text as HTML (chart titles, legends,
// slice labels, axis titles): the text with its markup characters escaped.
QString plain_markup(const QString& text);

}  // namespace velmora
