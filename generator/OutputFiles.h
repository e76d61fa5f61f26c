#pragma once
// The output files of a run, in the order the run writes them: the one place
// where each file's name is spelled. The writers, the run, the list of paths
// and the banners all read this table.
#include <span>
#include <string>

#include "model/Wizard.h"
#include "platform/output/GeneratedFile.h"

enum class BannerForm { None, Short, Long };

enum class OutputFileId {
    ProjectFile,
    InterfaceHeader,
    ClientDispatch,
    ServerDispatch,
    ClientMethods,
    ServerMethods,
    LibraryProject,
    PrecompiledSource,
    PrecompiledHeader,
};

// Prints a file's text after its banner into the file it is handed.
using OutputWriter = void (*)(const CWizard& model, platform::CGeneratedFile& out);

struct COutputFile {
    OutputFileId id;
    // First "%s" the directory field, second (where there is one) the server name.
    const char* pathFormat;
    std::string CWizard::*directory;
    // False: the file before it has just made the directory, so it is tried once.
    bool createsDirectory;
    BannerForm banner;
    // How the list of output files spells the path; null: as written.
    const char* listedFormat;
    // 1 to 9, top to bottom; position 1 shows the project file's path as given.
    int listPosition;
    OutputWriter writer;
};

std::span<const COutputFile> OutputFiles();
const COutputFile& OutputFileRow(OutputFileId id);

// The row's format filled with the model's directory field and server name.
std::string OutputFilePath(const CWizard& wizard, const COutputFile& file);
// Opens the row's file for the model in a run.
platform::CGeneratedFile OpenOutputFile(platform::COutputRun& run, const CWizard& wizard,
                                        const COutputFile& file);

// The server name is part of every file name: "" when it can name files,
// else the "Error: " message that refuses the run.
std::string ServerNameError(const std::string& server);
