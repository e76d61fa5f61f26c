// Windows paths on a POSIX host: backslashes become slashes, and names are
// found whatever the case of a to z, as Windows finds them.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host/Paths.h"

namespace platform {

namespace {

bool Exists(FileSystem& files, const std::string& path) {
    LinkStatus status;
    return !files.Status(path, status).Failed() && status.exists;
}

// Another user's entry could send the output anywhere, a link at once, a
// directory through what its owner later puts into it: a name that matches
// only when case is ignored is taken when it is the user's own or root's.
bool TrustedMatch(FileSystem& files, const std::string& path) {
    LinkStatus status;
    if (files.Status(path, status).Failed() || !status.exists)
        return false;
    return status.ownedByUserOrRoot;
}

// The name in directory that equals name but for letter case, or name itself.
std::string MatchInDirectory(FileSystem& files, const std::string& directory,
                             const std::string& name) {
    std::vector<std::string> entries;
    if (files.ListDirectory(directory, entries).Failed())
        return name;
    std::vector<std::string> matches;
    for (std::string& entry : entries) {
        if (SameIgnoringAsciiCase(entry, name))
            matches.push_back(std::move(entry));
    }
    std::sort(matches.begin(), matches.end());
    for (const std::string& match : matches) {
        if (TrustedMatch(files, JoinHostPath(directory, match)))
            return match;
    }
    return name;
}

}  // namespace

std::string JoinHostPath(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool IsRootedHostPath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string CurrentHostDirectory() {
    std::string path(256, '\0');
    while (!::getcwd(path.data(), path.size())) {
        if (errno != ERANGE)
            return std::string();
        path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
}

std::string HostDirectoryOf(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

std::string HostNameOf(const std::string& hostPath) {
    return hostPath.substr(hostPath.rfind('/') + 1);
}

std::string LexicalParent(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    std::string last = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (last.empty() || last == "." || last == "..")
        return hostPath.empty() ? std::string("..") : hostPath + "/..";
    return slash == std::string::npos ? std::string(".") : HostDirectoryOf(hostPath);
}

std::string HostPath(FileSystem& files, std::string_view windowsPath, std::string_view root) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string resolved;
    if (!root.empty() && (path.empty() || path[0] != '/')) {
        resolved = root;
        if (resolved.back() != '/')
            resolved += '/';
    }
    if (path.empty() || Exists(files, resolved + path))
        return resolved + path;
    const std::string missing = resolved + path;
    // Walk the components; past the first one that cannot be found, keep the rest as written.
    std::size_t at = 0;
    if (path[0] == '/') {
        resolved.assign(1, '/');  // not = "/": g++ 12 warns falsely on it in Release
        at = 1;
    }
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        std::string name = path.substr(at, slash - at);
        std::string candidate = resolved + name;
        // The whole path as written is known to be missing.
        const bool known = slash == path.size() && candidate == missing;
        if (!name.empty() && name != "." && name != ".." && (known || !Exists(files, candidate))) {
            std::string directory = resolved.empty() ? std::string(".") : resolved;
            std::string match = MatchInDirectory(files, directory, name);
            if (match == name) {
                resolved += path.substr(at);
                return resolved;
            }
            candidate = resolved + match;
        }
        resolved = candidate;
        if (slash < path.size())
            resolved += '/';
        at = slash + 1;
    }
    return resolved;
}

}  // namespace platform
