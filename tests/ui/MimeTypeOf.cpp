// Prints the MIME type of each file, one a line, as the shared MIME database
// of XDG_DATA_DIRS gives it:   morvalen-mime-type FILE...
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QMimeDatabase database;
    for (int i = 1; i < argc; ++i) {
        const QMimeType type = database.mimeTypeForFile(QString::fromLocal8Bit(argv[i]));
        std::printf("%s\n", qPrintable(type.name()));
    }
    return 0;
}
