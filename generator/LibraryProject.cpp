#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "generator/Banner.h"
#include "generator/Writers.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"

namespace {

// The static-library project, one entry per line, without line ends.
// "$SERVER$" stands for the upper-cased server name.
constexpr const char* kProjectLines[] = {
    "# Microsoft Developer Studio Project File - Name=\"Connection$SERVER$\" - Package Owner=<4>",
    "# Microsoft Developer Studio Generated Build File, Format Version 6.00",
    "# ** DO NOT EDIT **",
    "",
    "# TARGTYPE \"Win32 (x86) Static Library\" 0x0104",
    "",
    "CFG=Connection$SERVER$ - Win32 Debug",
    "!MESSAGE This is not a valid makefile. To build this project using NMAKE,",
    "!MESSAGE use the Export Makefile command and run",
    "!MESSAGE ",
    "!MESSAGE NMAKE /f \"Connection$SERVER$.mak\".",
    "!MESSAGE ",
    "!MESSAGE You can specify a configuration when running NMAKE",
    "!MESSAGE by defining the macro CFG on the command line. For example:",
    "!MESSAGE ",
    "!MESSAGE NMAKE /f \"Connection$SERVER$.mak\" CFG=\"Connection$SERVER$ - Win32 Debug\"",
    "!MESSAGE ",
    "!MESSAGE Possible choices for configuration are:",
    "!MESSAGE ",
    "!MESSAGE \"Connection$SERVER$ - Win32 Release\" (based on \"Win32 (x86) Static Library\")",
    "!MESSAGE \"Connection$SERVER$ - Win32 Debug\" (based on \"Win32 (x86) Static Library\")",
    "!MESSAGE ",
    "",
    "# Begin Project",
    "# PROP AllowPerConfigDependencies 0",
    "# PROP Scc_ProjName \"\"",
    "# PROP Scc_LocalPath \"\"",
    "CPP=cl.exe",
    "RSC=rc.exe",
    "",
    "!IF  \"$(CFG)\" == \"Connection$SERVER$ - Win32 Release\"",
    "# PROP BASE Use_MFC 2",
    "# PROP BASE Use_Debug_Libraries 0",
    "# PROP BASE Output_Dir \"Release\"",
    "# PROP BASE Intermediate_Dir \"Release\"",
    "# PROP BASE Target_Dir \"\"",
    "# PROP Use_MFC 2",
    "# PROP Use_Debug_Libraries 0",
    "# PROP Output_Dir \"Release\"",
    "# PROP Intermediate_Dir \"Release\"",
    "# PROP Target_Dir \"\"",
    "# ADD BASE CPP /nologo /MD /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_WINDOWS\" /D \"_AFXDLL\" /Yu\"stdafx.h\" /FD /c",
    "# ADD CPP /nologo /MD /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_WINDOWS\" /D \"_AFXDLL\" /D \"_MBCS\" /Yu\"stdafx.h\" /FD /c",
    "# ADD BASE RSC /l 0x419 /d \"NDEBUG\" /d \"_AFXDLL\"",
    "# ADD RSC /l 0x419 /d \"NDEBUG\" /d \"_AFXDLL\"",
    "BSC32=bscmake.exe",
    "# ADD BASE BSC32 /nologo",
    "# ADD BSC32 /nologo",
    "LIB32=link.exe -lib",
    "# ADD BASE LIB32 /nologo",
    "# ADD LIB32 /nologo",
    "!ELSEIF  \"$(CFG)\" == \"Connection$SERVER$ - Win32 Debug\"",
    "# PROP BASE Use_MFC 2",
    "# PROP BASE Use_Debug_Libraries 1",
    "# PROP BASE Output_Dir \"Debug\"",
    "# PROP BASE Intermediate_Dir \"Debug\"",
    "# PROP BASE Target_Dir \"\"",
    "# PROP Use_MFC 2",
    "# PROP Use_Debug_Libraries 1",
    "# PROP Output_Dir \"Debug\"",
    "# PROP Intermediate_Dir \"Debug\"",
    "# PROP Target_Dir \"\"",
    "# ADD BASE CPP /nologo /MDd /W3 /Gm /GX /ZI /Od /D \"WIN32\" /D \"_DEBUG\" /D \"_WINDOWS\" /D \"_AFXDLL\" /Yu\"stdafx.h\" /FD /GZ  /c",
    "# ADD CPP /nologo /MDd /W3 /Gm /GX /ZI /Od /I \"..\\Include\" /D \"WIN32\" /D \"_DEBUG\" /D \"_WINDOWS\" /D \"_AFXDLL\" /D \"_MBCS\" /Yu\"stdafx.h\" /FD /GZ   /c",
    "# ADD BASE RSC /l 0x419 /d \"_DEBUG\" /d \"_AFXDLL\"",
    "# ADD RSC /l 0x419 /d \"_DEBUG\" /d \"_AFXDLL\"",
    "BSC32=bscmake.exe",
    "# ADD BASE BSC32 /nologo",
    "# ADD BSC32 /nologo",
    "LIB32=link.exe -lib",
    "# ADD BASE LIB32 /nologo",
    "# ADD LIB32 /nologo /out:\"..\\Lib\\Connection$SERVER$.lib\"",
    "",
    "!ENDIF",
    "",
    "# Begin Target",
    "",
    "# Name \"Connection$SERVER$ - Win32 Release\"",
    "# Name \"Connection$SERVER$ - Win32 Debug\"",
    "# Begin Group \"Source Files\"",
    "",
    "# PROP Default_Filter \"cpp;c;cxx;rc;def;r;odl;idl;hpj;bat\"",
    "# Begin Source File",
    "",
    "SOURCE=.\\Varnok$SERVER$ClientMethods.cpp",
    "# End Source File",
    "# Begin Source File",
    "",
    "SOURCE=.\\Varnok$SERVER$ServerMethods.cpp",
    "# End Source File",
    "# Begin Source File",
    "",
    "SOURCE=.\\GVarnok$SERVER$Client.cpp",
    "# End Source File",
    "# Begin Source File",
    "",
    "SOURCE=.\\GVarnok$SERVER$Server.cpp",
    "# End Source File",
    "# Begin Source File",
    "",
    "SOURCE=.\\StdAfx.cpp",
    "# ADD CPP /Yc\"stdafx.h\"",
    "# End Source File",
    "# End Group",
    "# Begin Group \"Header Files\"",
    "",
    "# PROP Default_Filter \"h;hpp;hxx;hm;inl\"",
    "# Begin Source File",
    "",
    "SOURCE=.\\StdAfx.h",
    "# End Source File",
    "# End Group",
    "# Begin Source File",
    "",
    "SOURCE=.\\Readme.txt",
    "# End Source File",
    "# End Target",
    "# End Project",
};
static_assert(std::size(kProjectLines) == 118);

constexpr std::string_view kServerMarker = "$SERVER$";

// Every marker replaced, left to right; what is inserted is not searched again.
std::string ReplaceMarkers(std::string_view line, const std::string& text) {
    std::string result;
    std::size_t at = 0;
    for (std::size_t found = line.find(kServerMarker); found != std::string_view::npos;
         found = line.find(kServerMarker, at)) {
        result.append(line.substr(at, found - at));
        result.append(text);
        at = found + kServerMarker.size();
    }
    result.append(line.substr(at));
    return result;
}

}  // namespace

// The file is named with the server name as typed; its text uses it upper-cased.
void WriteLibraryProject(const CWizard& model, platform::CGeneratedFile& out) {
    const std::string su = UpperCase(model.Server);

    for (const char* line : kProjectLines)
        Print(out, "%s\n", ReplaceMarkers(line, su));
}
