// Start-up baseline for the desktop program: one window shown, then quit from
// the event loop once it is painted. With --text the window shows a line of
// text, so that the fonts are set up and used as for any window with controls.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "bench/FirstPaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::EndAtFirstPaint();
    QWidget window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel("Morvalen", &window);
    window.show();
    return app.exec();
}
