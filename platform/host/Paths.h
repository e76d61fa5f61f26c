#pragma once
// Paths. The model and the generators speak Windows paths (backslashes, kept
// exactly as typed); HostPath turns one into a path that this host opens. The
// other functions work on host paths.
#include <string>
#include <string_view>

#include "platform/host/FileSystem.h"

namespace platform {

// Where the host does not read Windows paths itself, each backslash separates
// directories and names are looked up without regard to the case of a to z
// when the exact name does not exist, as on the file system the paths were
// written for ("StdAfx.h" finds "stdafx.h"); that lookup never takes an
// entry of another user (root's and one's own are taken). A relative path is
// taken from root when root is given, else from the current directory.
std::string HostPath(FileSystem& files, std::string_view windowsPath, std::string_view root = {});

// name inside directory ("" is the current one).
std::string JoinHostPath(const std::string& directory, const std::string& name);
// Whether a path says where it starts (on a POSIX host a leading slash; on
// Windows a drive, a root or a share), so that it is not to be joined to a
// directory.
bool IsRootedHostPath(const std::string& path);
// The current directory, byte for byte as the host names it; "" when it cannot
// be told (it was removed, say).
std::string CurrentHostDirectory();
// The directory a host path names its file in ("" for none).
std::string HostDirectoryOf(const std::string& hostPath);
// The last name of a host path.
std::string HostNameOf(const std::string& hostPath);
// The parent as the path spells it; "." and ".." are climbed with "..".
std::string LexicalParent(const std::string& hostPath);

// Equal but for the case of a to z.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// A NUL byte would cut a name short at the system call: such paths are refused.
bool HoldsNul(std::string_view path);

}  // namespace platform
