#include "generator/OutputFiles.h"

#include <iterator>
#include <string_view>

#include "generator/Writers.h"
#include "model/ProjectFile.h"
#include "platform/output/Format.h"

namespace {

using Id = OutputFileId;

constexpr COutputFile kOutputFiles[] = {
    {Id::ProjectFile, kProjectFilePathFormat, &CWizard::FullPathInterface, true, BannerForm::None,
     nullptr, 1, &WriteProjectFile},
    {Id::InterfaceHeader, "%s\\Varnok%s.h", &CWizard::FullPathInclude, true, BannerForm::Short,
     nullptr, 5, &WriteInterfaceHeader},
    {Id::ClientDispatch, "%s\\GVarnok%sClient.cpp", &CWizard::FullPathSource, true,
     BannerForm::Short, nullptr, 7, &WriteClientDispatch},
    {Id::ServerDispatch, "%s\\GVarnok%sServer.cpp", &CWizard::FullPathSource, true,
     BannerForm::Short, nullptr, 6, &WriteServerDispatch},
    {Id::ClientMethods, "%s\\Varnok%sClientMethods.cpp", &CWizard::FullPathSource, true,
     BannerForm::Long, nullptr, 9, &WriteClientMethods},
    {Id::ServerMethods, "%s\\Varnok%sServerMethods.cpp", &CWizard::FullPathSource, true,
     BannerForm::Long, nullptr, 8, &WriteServerMethods},
    {Id::LibraryProject, "%s\\Connection%s.dsp", &CWizard::FullPathSource, true, BannerForm::None,
     nullptr, 2, &WriteLibraryProject},
    // The list spells the precompiled headers as the sources include them; the
    // file system they were made for does not tell the two apart.
    {Id::PrecompiledSource, "%s\\stdafx.cpp", &CWizard::FullPathSource, true, BannerForm::None,
     "%s\\StdAfx.cpp", 4, &WritePrecompiledSource},
    {Id::PrecompiledHeader, "%s\\stdafx.h", &CWizard::FullPathSource, false, BannerForm::None,
     "%s\\StdAfx.h", 3, &WritePrecompiledHeader},
};

constexpr bool RowsInIdOrder() {
    for (std::size_t i = 0; i < std::size(kOutputFiles); ++i) {
        if (static_cast<std::size_t>(kOutputFiles[i].id) != i)
            return false;
    }
    return true;
}
static_assert(RowsInIdOrder());

}  // namespace

std::span<const COutputFile> OutputFiles() {
    return kOutputFiles;
}

const COutputFile& OutputFileRow(OutputFileId id) {
    return kOutputFiles[static_cast<std::size_t>(id)];
}

std::string OutputFilePath(const CWizard& wizard, const COutputFile& file) {
    // The precompiled headers' names hold no server name.
    if (std::string_view(file.pathFormat).find("%s", 1) == std::string_view::npos)
        return platform::Format(file.pathFormat, wizard.*file.directory);
    return platform::Format(file.pathFormat, wizard.*file.directory, wizard.Server);
}

platform::CGeneratedFile OpenOutputFile(platform::COutputRun& run, const CWizard& wizard,
                                        const COutputFile& file) {
    platform::OutputFileRequest request{OutputFilePath(wizard, file), wizard.*file.directory,
                                        file.createsDirectory};
    // The listed spelling names the file too, also where the file system tells case apart.
    if (file.listedFormat != nullptr) {
        std::string_view listed = file.listedFormat;
        request.alsoNamed = listed.substr(listed.rfind('\\') + 1);
    }
    return platform::CGeneratedFile(run, std::move(request));
}

std::string ServerNameError(const std::string& server) {
    if (server.empty())
        return "Error: Server name is empty!";
    // A separator would put the files outside their directories.
    if (server.find_first_of("\\/") != std::string::npos)
        return platform::Format(
            "Error: Server name %s holds \"\\\" or \"/\": it is part of every file name and "
            "would put files outside their directories",
            server);
    // No file system takes it: every file would fail on its own.
    if (server.find('\0') != std::string::npos)
        return "Error: Server name holds a NUL byte: it is part of every file name, and no file "
               "name can hold one";
    return std::string();
}
