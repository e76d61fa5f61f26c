#include "generator/GenerationRun.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

#include "generator/Banner.h"
#include "platform/output/Format.h"
#include "platform/output/HelperThreads.h"
#include "platform/output/OutputTarget.h"

bool CRunResult::Failed(const std::string& path) const {
    return std::find(failed.begin(), failed.end(), path) != failed.end();
}

namespace {

// The files that print the most for each item come first, so that the
// largest is begun at once and the small ones fill in beside it.
constexpr OutputFileId kLargestFirst[] = {
    OutputFileId::ServerMethods,  OutputFileId::ClientMethods,     OutputFileId::InterfaceHeader,
    OutputFileId::ProjectFile,    OutputFileId::ServerDispatch,    OutputFileId::ClientDispatch,
    OutputFileId::LibraryProject, OutputFileId::PrecompiledSource, OutputFileId::PrecompiledHeader,
};

std::vector<std::size_t> LargestFirst(const std::vector<const COutputFile*>& rows) {
    std::vector<std::size_t> order;
    for (OutputFileId id : kLargestFirst) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->id == id)
                order.push_back(i);
        }
    }
    // A row the list does not name comes last, never not at all.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::find(order.begin(), order.end(), i) == order.end())
            order.push_back(i);
    }
    return order;
}

// Threads besides the caller's. A thread's start costs about what formatting
// a few hundred items does, and the two method files are most of any run:
// a third thread and more only wait.
std::size_t HelpingThreads(const CWizard& model, std::size_t files) {
    constexpr std::size_t kFewestItems = 512;
    constexpr std::size_t kMostThreads = 2;
    const std::size_t items = model.Methods.Items().size() + model.Events.Items().size();
    if (items < kFewestItems || files < 2)
        return 0;
    return std::min(kMostThreads, files - 1);
}

// Opens the files in the table's order, then writes them, largest first, on
// this thread and on as many more as the project's size pays for.
template <typename Write>
void WriteAtOnce(platform::COutputRun& run, const CWizard& model,
                 const std::vector<const COutputFile*>& rows, Write& write, CRunResult& result) {
    std::vector<platform::CGeneratedFile> files;
    files.reserve(rows.size());
    for (const COutputFile* row : rows)
        files.push_back(OpenOutputFile(run, model, *row));
    std::vector<char> written(rows.size(), 0);
    std::vector<std::exception_ptr> failures(rows.size());
    const std::vector<std::size_t> order = LargestFirst(rows);
    std::atomic<std::size_t> next{0};
    auto take = [&] {
        for (std::size_t k = next++; k < order.size(); k = next++) {
            const std::size_t i = order[k];
            try {
                written[i] = write(*rows[i], files[i]);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    // Every helper's work ends before this does, whichever way it ends.
    platform::CHelperGroup helpers;
    const std::size_t helping = HelpingThreads(model, rows.size());
    for (std::size_t i = 0; i < helping; ++i) {
        if (!helpers.Start(take))
            break;  // the rest are written here
    }
    take();
    helpers.Wait();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!written[i])
            result.failed.push_back(files[i].Path());
    }
}

}  // namespace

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
    std::vector<const COutputFile*> rows;
    for (const COutputFile& row : OutputFiles()) {
        if (taken(row))
            rows.push_back(&row);
    }
    auto write = [&model, &context](const COutputFile& row, platform::CGeneratedFile& out) {
        WriteFileBanner(out, row, model.Server, context.Now());
        row.writer(model, out);
        return CloseGeneratedFile(out);
    };
    if (run->TakesFilesAtOnce()) {
        WriteAtOnce(*run, model, rows, write, result);
    } else {
        for (const COutputFile* row : rows) {
            platform::CGeneratedFile out = OpenOutputFile(*run, model, *row);
            if (!write(*row, out))
                result.failed.push_back(out.Path());
        }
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
