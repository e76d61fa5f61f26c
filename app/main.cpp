#include <vector>

#include "app/Morvalen.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!theApp.ParseCommandLine(argc, argv, exitCode))
        return exitCode;
    // The toolkit gets its own options only; the rest of the command line is the program's.
    std::vector<char*> toolkit = {argv[0]};
    for (std::string& argument : theApp.m_toolkitArguments)
        toolkit.push_back(argument.data());
    toolkit.push_back(nullptr);
    return gui::RunApplication(static_cast<int>(toolkit.size()) - 1, toolkit.data(), theApp,
                               theApp.m_displayOptions);
}
