#include "model/Wizard.h"
#include "platform/Format.h"

void CWizard::GenerateAll() {
    WriteProjectFile();
    WriteInterfaceHeader();
    WriteClientDispatch();
    WriteServerDispatch();
    WriteClientMethods();
    WriteServerMethods();
    WriteLibraryProject();
    WritePrecompiledHeaderFiles();
}

std::string CWizard::ProjectFilePath() const {
    return platform::Format("%s\\%s.pid", FullPathInterface, Server);
}

std::vector<std::string> CWizard::OutputFileList(const std::string& projectFilePath) const {
    using platform::Format;
    return {
        projectFilePath,
        Format("%s\\Connection%s.dsp", FullPathSource, Server),
        Format("%s\\StdAfx.h", FullPathSource),
        Format("%s\\StdAfx.cpp", FullPathSource),
        Format("%s\\Varnok%s.h", FullPathInclude, Server),
        Format("%s\\GVarnok%sServer.cpp", FullPathSource, Server),
        Format("%s\\GVarnok%sClient.cpp", FullPathSource, Server),
        Format("%s\\Varnok%sServerMethods.cpp", FullPathSource, Server),
        Format("%s\\Varnok%sClientMethods.cpp", FullPathSource, Server),
    };
}
