#include "generator/GenerationRun.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "generator/Banner.h"
#include "platform/host/Interruption.h"
#include "platform/output/Format.h"
#include "platform/output/OutputTarget.h"

bool CRunResult::Failed(const std::string& path) const {
    return std::find(failed.begin(), failed.end(), path) != failed.end();
}

namespace {

// Opens the files in the table's order, then writes each on a thread of its
// own: the largest file then no longer waits for the others. A file for which
// no thread is to be had is written here.
template <typename Write>
void WriteAtOnce(platform::COutputRun& run, const CWizard& model,
                 const std::vector<const COutputFile*>& rows, Write& write, CRunResult& result) {
    std::vector<platform::CGeneratedFile> files;
    files.reserve(rows.size());
    for (const COutputFile* row : rows)
        files.push_back(OpenOutputFile(run, model, *row));
    std::vector<char> written(rows.size(), 0);
    std::vector<std::exception_ptr> failures(rows.size());
    auto one = [&](std::size_t i) {
        try {
            written[i] = write(*rows[i], files[i]);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(rows.size());
    // Every thread ends before this does, whichever way it ends.
    struct Joined {
        std::vector<std::thread>& threads;
        ~Joined() {
            for (std::thread& thread : threads)
                thread.join();
        }
    } joined{threads};
    {
        // The threads leave interruptions to this one, which holds them back
        // while it makes a temporary file and makes it pending.
        platform::CInterruptionsHeld held;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            try {
                threads.emplace_back(one, i);
            } catch (const std::system_error&) {
                break;  // the rest are written here
            }
        }
    }
    for (std::size_t i = threads.size() + 1; i < rows.size(); ++i)
        one(i);
    if (!rows.empty())
        one(0);
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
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
