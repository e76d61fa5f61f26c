// Writes a PNG of each window and page of the desktop program, and the
// application icon at its installed sizes:
//   morvalen-screenshots OUTPUT_DIRECTORY [PROJECT_FILE]
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/Icon.h"
#include "platform/gui/WinApp.h"
#include "tests/ui/UiSupport.h"

namespace {

// grab() has the widget paint itself into a pixmap, so this also works on the offscreen platform.
// A failed save is printed and returned rather than fatal, so the remaining pictures are still
// tried.
bool Save(QWidget* window, const QString& directory, const char* name) {
    const QString path = directory + "/" + name + ".png";
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: morvalen-screenshots OUTPUT_DIRECTORY [PROJECT_FILE]\n");
        return 2;
    }
    // Qt picks its platform when QApplication is constructed, so the variable must be set before
    // that line.
    if (!gui::MissingDisplayReason().empty())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const QString directory = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(directory);
    const std::string project = argc > 2 ? argv[2] : MORVALEN_SOURCE_DIR "/examples/Chat.pid";
    // Each result is joined with &=, which still runs the save on its right after an earlier
    // failure; one false makes the exit code 1.
    bool ok = true;

    ok &= gui::DrawAppIcon(16).save(directory + "/icon-16.png");
    ok &= gui::DrawAppIcon(32).save(directory + "/icon-32.png");
    {
        CAboutDlg about;
        about.Create();
        Pump();
        ok &= Save(&about, directory, "about");
    }
    ProgramSession session;
    session.Open(project);
    session.Main().OnCommand(3);
    Pump();
    ok &= Save(&session.Main(), directory, "main");
    const char* pages[] = {"general", "buffers", "structures", "methods", "events"};
    // The index picks both the page and its file name, so pages[] must keep the order of the
    // sheet's tabs.
    for (int index = 0; index < 5; ++index) {
        if (!session.Sheet())
            break;
        session.Sheet()->SetActivePage(index);
        Pump();
        ok &= Save(session.Sheet(), directory, pages[index]);
    }
    return ok ? 0 : 1;
}
