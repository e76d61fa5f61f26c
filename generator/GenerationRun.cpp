#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "generator/OutputFiles.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"
#include "platform/output/OutputTarget.h"

void CWizard::GenerateAll() {
    std::vector<std::string> directories;
    for (const COutputFile& file : OutputFiles()) {
        const std::string& directory = this->*file.directory;
        if (std::find(directories.begin(), directories.end(), directory) == directories.end())
            directories.push_back(directory);
    }
    std::unique_ptr<platform::CRunScope> run =
        platform::CurrentOutputTarget().BeginRun(directories);
    // One writer may write several rows' files; it is called once.
    void (CWizard::*previous)() = nullptr;
    for (const COutputFile& file : OutputFiles()) {
        if (file.writer != previous)
            (this->*file.writer)();
        previous = file.writer;
    }
}

std::string CWizard::ProjectFilePath() const {
    return OutputFilePath(*this, OutputFileRow(OutputFileId::ProjectFile));
}

std::vector<std::string> CWizard::OutputFileList(const std::string& projectFilePath) const {
    std::vector<std::string> list(OutputFiles().size());
    for (const COutputFile& file : OutputFiles()) {
        std::string& entry = list[static_cast<std::size_t>(file.listPosition - 1)];
        if (file.listPosition == 1)
            entry = projectFilePath;
        else if (file.listedFormat != nullptr)
            entry = platform::Format(file.listedFormat, this->*file.directory);
        else
            entry = OutputFilePath(*this, file);
    }
    return list;
}
