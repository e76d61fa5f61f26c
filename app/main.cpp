#include "app/Morvalen.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!theApp.ParseCommandLine(argc, argv, exitCode))
        return exitCode;
    // The toolkit gets no arguments: the command line is the program's own.
    return gui::RunApplication(1, argv, theApp);
}
