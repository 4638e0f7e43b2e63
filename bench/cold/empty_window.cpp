// SPDX-License-Identifier: GPL-3.0-or-later
// The peer of Velmora's start-up: an empty Qt Widgets window with a chart
// view, the least a Qt Widgets and Charts program pays before its first
// paint. Reports that paint as Velmora does.
#include <QApplication>
#include <QChartView>
#include <QMainWindow>

#include "app/first_paint.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QChartView(&window));
    window.resize(1400, 950);
    velmora::report_first_paint_if_asked(&window);
    window.show();
    return QApplication::exec();
}
