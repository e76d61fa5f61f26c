#pragma once
// The project file's text, written by the run like every other output file,
// and read as the command line reads it.
#include <string>

#include "model/Wizard.h"
#include "platform/host/FileSystem.h"
#include "platform/output/GeneratedFile.h"

void WriteProjectFile(const CWizard& model, platform::CGeneratedFile& out);

// A project file to read: a path (a pipe too), or standard input.
struct CProjectSource {
    // The path, or for standard input what messages call it.
    std::string name;
    bool standardInput = false;
};

// What a read saw of its file, for a run that may write the project again.
struct CProjectFileRead {
    bool regularFile = false;
    platform::FileIdentity identity;  // of a regular file
    // The first line that the model leaves out, so that writing the model
    // again would drop it; 0 when there is none. Blank lines do not count.
    int firstDroppedLine = 0;
};

// Adds the file's content to the model as CWizard::ReadProjectFile does;
// false (after reporting) when it cannot be read.
bool ReadProjectSource(CWizard& model, const CProjectSource& source, CProjectFileListener* listener,
                       CProjectFileRead& read);
