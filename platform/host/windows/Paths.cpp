// Paths on a Windows host: the model's paths are this host's own, so they are
// kept byte for byte; the file system itself ignores the case of names.
#include "platform/host/Paths.h"

#include "platform/host/windows/WidePaths.h"

namespace platform {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

// The end of the component that starts at from, and of the separator after it.
std::size_t PastComponent(std::string_view path, std::size_t from) {
    while (from < path.size() && !IsSeparator(path[from]))
        ++from;
    return from < path.size() ? from + 1 : from;
}

// How much of the path names where it starts rather than a directory on the
// way: "C:\", "C:", "\", "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\".
std::size_t RootLength(std::string_view path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        std::size_t at = 2;
        if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && IsSeparator(path[3])) {
            at = 4;
            std::string_view rest = path.substr(at);
            if (HasDrive(rest))
                return rest.size() >= 3 && IsSeparator(rest[2]) ? at + 3 : at + 2;
            if (rest.size() >= 4 && (rest[0] == 'U' || rest[0] == 'u') &&
                (rest[1] == 'N' || rest[1] == 'n') && (rest[2] == 'C' || rest[2] == 'c') &&
                IsSeparator(rest[3]))
                at += 4;
            else
                return PastComponent(path, at);  // a device or a volume by its name
        }
        return PastComponent(path, PastComponent(path, at));
    }
    if (HasDrive(path))
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

// The last separator after the root, or npos.
std::size_t LastSeparator(const std::string& path, std::size_t root) {
    for (std::size_t i = path.size(); i > root; --i) {
        if (IsSeparator(path[i - 1]))
            return i - 1;
    }
    return std::string::npos;
}

}  // namespace

std::string JoinHostPath(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    // "C:" is the current directory of drive C: "C:name" is in it.
    if (IsSeparator(directory.back()) || (directory.size() == 2 && HasDrive(directory)))
        return directory + name;
    return directory + "\\" + name;
}

bool IsRootedHostPath(const std::string& path) {
    return RootLength(path) > 0;
}

std::string CurrentHostDirectory() {
    // Asked again while it grows: the size it gives then counts the NUL.
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
        if (length == 0)
            return std::string();
        if (length < wide.size()) {
            wide.resize(length);
            break;
        }
        wide.resize(length);
    }
    // In the ANSI code page, as every host path here; none when it has no spelling there.
    std::string narrow;
    return win::NarrowName(wide.c_str(), narrow) ? narrow : std::string();
}

std::string HostDirectoryOf(const std::string& hostPath) {
    const std::size_t root = RootLength(hostPath);
    const std::size_t separator = LastSeparator(hostPath, root);
    if (separator == std::string::npos)
        return hostPath.substr(0, root);
    return hostPath.substr(0, separator);
}

std::string HostNameOf(const std::string& hostPath) {
    const std::size_t root = RootLength(hostPath);
    const std::size_t separator = LastSeparator(hostPath, root);
    return hostPath.substr(separator == std::string::npos ? root : separator + 1);
}

std::string LexicalParent(const std::string& hostPath) {
    const std::size_t root = RootLength(hostPath);
    if (root == hostPath.size() && root > 0) {
        // A drive's or a share's root is its own parent; "C:" is a directory
        // of drive C like any other.
        if (root == 2 && HasDrive(hostPath))
            return hostPath + "..";
        return hostPath;
    }
    const std::string last = HostNameOf(hostPath);
    if (last.empty() || last == "." || last == "..")
        return hostPath.empty() ? std::string("..") : JoinHostPath(hostPath, "..");
    if (LastSeparator(hostPath, root) == std::string::npos)
        return root == 0 ? std::string(".") : hostPath.substr(0, root);
    return HostDirectoryOf(hostPath);
}

std::string HostPath(FileSystem&, std::string_view windowsPath, std::string_view root) {
    std::string path(windowsPath);
    // A drive or a root anchors the path; only a plain relative one is taken from root.
    if (root.empty() || HasDrive(path) || (!path.empty() && IsSeparator(path[0])))
        return path;
    return JoinHostPath(std::string(root), path);
}

}  // namespace platform
