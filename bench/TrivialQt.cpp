// Start-up baseline for the desktop program: one window shown, then quit at
// once from the event loop. With --text the window shows a line of text, so
// that the fonts are set up as for any window with controls.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel("Morvalen", &window);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
