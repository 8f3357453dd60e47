// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the start-up figures: a plain Qt Widgets main window of the game's size (a
// client of 714 x 425 under a menu bar) that ends at its first paint. Everything the game adds
// is measured against this.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
    bench::reportMainStart();
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.menuBar()->addAction(QStringLiteral("&Menu"));
    auto* client = new QWidget(&window);
    client->setFixedSize(714, 425);
    window.setCentralWidget(client);
    bench::ReportFirstPaint quit(window, true);
    window.show();
    return app.exec();
}
