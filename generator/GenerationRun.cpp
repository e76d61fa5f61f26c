#include "generator/GenerationRun.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "generator/Banner.h"
#include "platform/output/Format.h"
#include "platform/output/OutputTarget.h"

bool CRunResult::Failed(const std::string& path) const {
    return std::find(failed.begin(), failed.end(), path) != failed.end();
}

CRunResult GenerateFiles(const CWizard& model, std::span<const OutputFileId> files,
                         const platform::CRunContext& context) {
    auto taken = [files](const COutputFile& row) {
        return std::find(files.begin(), files.end(), row.id) != files.end();
    };
    std::vector<std::string> directories;
    for (const COutputFile& row : OutputFiles()) {
        const std::string& directory = model.*row.directory;
        if (taken(row) &&
            std::find(directories.begin(), directories.end(), directory) == directories.end())
            directories.push_back(directory);
    }
    CRunResult result;
    // Each file ends before the run, and the run's threads and locks with it.
    std::unique_ptr<platform::COutputRun> run = context.Target().BeginRun(context, directories);
    for (const COutputFile& row : OutputFiles()) {
        if (!taken(row))
            continue;
        platform::CGeneratedFile out = OpenOutputFile(*run, model, row);
        WriteFileBanner(out, row, model.Server, context.Now());
        row.writer(model, out);
        if (!CloseGeneratedFile(out))
            result.failed.push_back(out.Path());
    }
    // All or nothing: a run that stops before here leaves the previous set.
    run->Commit(result.failed);
    return result;
}

CRunResult GenerateAll(const CWizard& model, const platform::CRunContext& context) {
    std::vector<OutputFileId> all;
    for (const COutputFile& row : OutputFiles())
        all.push_back(row.id);
    return GenerateFiles(model, all, context);
}

// The model's own operations run over the installed context.

void CWizard::GenerateAll() {
    ::GenerateAll(*this, platform::InstalledContext());
}

namespace {

void Generate(const CWizard& model, std::initializer_list<OutputFileId> files) {
    GenerateFiles(model, std::span(files.begin(), files.size()), platform::InstalledContext());
}

}  // namespace

void CWizard::WriteProjectFile() {
    Generate(*this, {OutputFileId::ProjectFile});
}

void CWizard::WriteInterfaceHeader() {
    Generate(*this, {OutputFileId::InterfaceHeader});
}

void CWizard::WriteClientDispatch() {
    Generate(*this, {OutputFileId::ClientDispatch});
}

void CWizard::WriteServerDispatch() {
    Generate(*this, {OutputFileId::ServerDispatch});
}

void CWizard::WriteClientMethods() {
    Generate(*this, {OutputFileId::ClientMethods});
}

void CWizard::WriteServerMethods() {
    Generate(*this, {OutputFileId::ServerMethods});
}

void CWizard::WriteLibraryProject() {
    Generate(*this, {OutputFileId::LibraryProject});
}

void CWizard::WritePrecompiledHeaderFiles() {
    Generate(*this, {OutputFileId::PrecompiledSource, OutputFileId::PrecompiledHeader});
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
