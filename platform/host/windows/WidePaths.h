#pragma once
// What the Windows host's files share: the wide paths the W functions take,
// and the C library's codes for the system's errors.
#include <windows.h>

#include <string>

namespace platform::win {

// The wide form of a host path (bytes in the ANSI code page) as the W
// functions open it: a path too long for them gets the long-path form.
// ERROR_SUCCESS, or why the path cannot be given.
DWORD WideHostPath(const std::string& path, std::wstring& wide);

// A name the system lists, in the ANSI code page; false when it has no
// exact spelling there (no path of ours could name it).
bool NarrowName(const wchar_t* name, std::string& narrow);

// The errno value that stands for a system error on this host.
int CodeOfSystemError(DWORD error);

}  // namespace platform::win
