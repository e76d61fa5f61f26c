/*
 * Keeps a tree of directories, files, links and special entries in memory and answers file system
 * calls from it. A call takes m_mutex, has Lookup walk the path into a Found, then uses the node
 * it finds or adds one through Create. A handle is a number leading to an Open in m_open, which
 * shares ownership of its node, so an open file outlives the removal or replacement of its name.
 * Helpers such as Lookup, Create and Find do not lock: their caller holds the mutex, which one
 * thread cannot take twice.
 */
#include "tests/support/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/host/Paths.h"

namespace testing_support {

using platform::FileError;
using platform::FileHandle;
using platform::Result;

namespace {

// As many links as the host follows in one lookup before it gives up.
constexpr int kMaxLinks = 40;

// Failures the program does not tell apart, with the host's code for the text.
Result Other(int hostCode) {
    return Result(FileError::Other, hostCode);
}

// Adds the names of path so that the first one is taken next from the back.
void PushNames(std::string_view path, std::vector<std::string>& pending) {
    // Empty names are dropped and the rest are added in reverse: "a//b/" pushes b, then a, so a is
    // taken first. Names already pending stay below and come after these, which is how a link's
    // target is put in front of the rest of a path.
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos)
            slash = path.size();
        if (slash > at)
            names.emplace_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

// For mistakes in a test's own setup: these throw, while the calls a program makes report failure
// through a Result.
[[noreturn]] void Refuse(const std::string& what, const std::string& path) {
    throw std::invalid_argument("MemoryFileSystem: " + what + ": " + path);
}

}  // namespace

// Where a path leads: the directories walked down to the one that holds
// name. name is "" when the path ends at a directory itself ("/", "." or
// ".."); node is null when there is no entry of that name.
struct MemoryFileSystem::Found {
    // The walk from the root, each directory with the name it was reached by. The root is entry 0
    // under the name "" and is not taken out, so Directory() has an entry to return after a
    // lookup.
    std::vector<std::pair<std::shared_ptr<Node>, std::string>> directories;
    std::string name;
    std::shared_ptr<Node> node;
    bool trailingSlash = false;

    Node& Directory() const { return *directories.back().first; }

    // The absolute path without links, "." or "..": directories root, a and b with the name c give
    // "/a/b/c". The loop starts at 1 because the root has no name to print.
    std::string Path() const {
        std::string path;
        for (std::size_t i = 1; i < directories.size(); ++i)
            path += "/" + directories[i].second;
        if (!name.empty())
            path += "/" + name;
        return path.empty() ? std::string("/") : path;
    }
};

// The root is made by hand because Create needs a parent directory to put its entry in.
MemoryFileSystem::MemoryFileSystem() : m_root(std::make_shared<Node>()) {
    m_root->kind = Kind::Directory;
    m_root->identity = m_nextIdentity++;
    m_root->permissions = 0755;
}

MemoryFileSystem::~MemoryFileSystem() = default;

// Walks the path as the host does: links in the middle are always followed,
// the last one when asked; ".." climbs from where the links led.
Result MemoryFileSystem::Lookup(const std::string& path, bool followLast, Found& found) const {
    // Success does not mean that the entry exists: a missing last name also succeeds, with name
    // set and node null, so that callers can create it there. A missing name earlier in the path
    // is NotFound.
    found = Found{};
    if (path.empty())
        return Result(FileError::NotFound);
    if (platform::HoldsNul(path))
        return Result(FileError::InvalidPath);
    std::vector<std::string> pending;
    PushNames(path, pending);
    // The current directory goes on top of the path's names and so is walked first. Both are
    // walked from the root, which is why m_currentDirectory is kept as an absolute path.
    if (path.front() != '/')
        PushNames(m_currentDirectory, pending);
    found.trailingSlash = path.back() == '/';
    found.directories.emplace_back(m_root, "");
    int links = 0;
    while (!pending.empty()) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".")
            continue;
        if (name == "..") {
            // At the root ".." stays where it is, so "/../a" is "/a".
            if (found.directories.size() > 1)
                found.directories.pop_back();
            continue;
        }
        // Decided anew for each name, since following a link adds names to pending: the last name
        // of the target then becomes the last one of the path.
        const bool last = pending.empty();
        auto& children = found.Directory().children;
        auto entry = children.find(name);
        if (entry == children.end()) {
            if (!last)
                return Result(FileError::NotFound);
            found.name = std::move(name);
            return Result();
        }
        std::shared_ptr<Node> node = entry->second;
        if (node->kind == Kind::Link && (!last || followLast)) {
            // Counts over the whole lookup, not per link: the 41st link fails with ELOOP, which is
            // what ends a link that leads to itself.
            if (++links > kMaxLinks)
                return Other(ELOOP);
            const std::string& target = node->bytes;
            if (target.empty())
                return Result(FileError::NotFound);
            // A target such as "dir/" asks for a directory just as a slash at the end of the path
            // itself does.
            if (last && target.back() == '/')
                found.trailingSlash = true;
            // An absolute target starts again from the root. A relative one goes on from the
            // directory that holds the link: with /a/l leading to b/c, the path /a/l/d becomes
            // /a/b/c/d.
            if (target.front() == '/')
                found.directories.resize(1);
            PushNames(target, pending);
            continue;
        }
        if (last) {
            // With followLast false a trailing slash is not refused here; Replace, Remove and
            // MakeSymbolicLink check found.trailingSlash themselves.
            if (followLast && found.trailingSlash && node->kind != Kind::Directory)
                return Result(FileError::NotDirectory);
            found.name = std::move(name);
            found.node = std::move(node);
            return Result();
        }
        if (node->kind != Kind::Directory)
            return Result(FileError::NotDirectory);
        found.directories.emplace_back(std::move(node), std::move(name));
    }
    // No name is left to look up: the path was "/" or ended in "." or "..". The name stays "", so
    // there is no entry here that could be replaced or erased.
    found.node = found.directories.back().first;
    return Result();
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Create(Found& found, Kind kind,
                                                                 std::uint32_t permissions) {
    // Needs a successful lookup with a non-empty name. An entry already there is overwritten, so
    // callers that must not replace one check found.node first. The new node gets an identity of
    // its own, even under an old name.
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->identity = m_nextIdentity++;
    node->permissions = permissions;
    found.Directory().children[found.name] = node;
    found.node = node;
    return node;
}

FileHandle MemoryFileSystem::NewHandle(Open open) {
    const std::intptr_t value = m_nextHandle++;
    m_open.emplace(value, std::move(open));
    return FileHandle(value);
}

// Null for a handle that was not given out or is already closed; callers turn that into EBADF. The
// pointer leads into m_open and may be used only while the mutex is held and the entry stays.
MemoryFileSystem::Open* MemoryFileSystem::OpenOf(FileHandle handle) {
    auto open = m_open.find(handle.Value());
    return open == m_open.end() ? nullptr : &open->second;
}

Result MemoryFileSystem::MakeDirectory(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    Found found;
    if (Result result = Lookup(path, false, found); result.Failed())
        return result;
    // Also a dangling link, and "/", "." or "..".
    if (found.node)
        return Result(FileError::AlreadyExists);
    // A creation mask of 022 gives 0755.
    Create(found, Kind::Directory, 0777 & ~m_creationMask);
    return Result();
}

Result MemoryFileSystem::Status(const std::string& path, platform::FileStatus& status) {
    std::lock_guard<std::mutex> hold(m_mutex);
    status = platform::FileStatus{};
    Found found;
    Result result = Lookup(path, true, found);
    // A missing entry is an answer, not a failure: the call succeeds and status.exists stays
    // false.
    if (result.Is(FileError::NotFound) || (!result.Failed() && !found.node))
        return Result();
    if (result.Failed())
        return result;
    const Node& node = *found.node;
    status.exists = true;
    status.regular = node.kind == Kind::File;
    status.directory = node.kind == Kind::Directory;
    status.permissions.bits = node.permissions;
    // The first part is the same for all nodes, so two identities are equal exactly when they are
    // the same node, whatever paths led there.
    status.identity = {1, node.identity};
    status.size = status.regular ? node.bytes.size() : 0;
    // One write bit of owner, group or others is enough, unless SetReadOnly has marked the node.
    status.writable = (node.permissions & 0222) != 0 && !node.readOnly;
    return Result();
}

Result MemoryFileSystem::Status(const std::string& path, platform::LinkStatus& status) {
    std::lock_guard<std::mutex> hold(m_mutex);
    status = platform::LinkStatus{};
    Found found;
    // A trailing slash makes the host look through the link.
    Result result = Lookup(path, !path.empty() && path.back() == '/', found);
    // Unlike the FileStatus overload, a file in the middle of the path also counts as "no such
    // entry" here, not as an error.
    if (result.Is(FileError::NotFound) || result.Is(FileError::NotDirectory) ||
        (!result.Failed() && !found.node))
        return Result();
    if (result.Failed())
        return result;
    status.exists = true;
    status.symbolicLink = found.node->kind == Kind::Link;
    status.ownedByUserOrRoot = found.node->ownedByUserOrRoot;
    return Result();
}

Result MemoryFileSystem::LookupDirectory(const std::string& path, Found& found) const {
    // "" is the current directory here, as the host's calls on directories take it.
    if (Result result = Lookup(path.empty() ? "." : path, true, found); result.Failed())
        return result;
    // Lookup succeeds on a missing last name, so this check must come before the node's kind is
    // read.
    if (!found.node)
        return Result(FileError::NotFound);
    if (found.node->kind != Kind::Directory)
        return Result(FileError::NotDirectory);
    return Result();
}

Result MemoryFileSystem::ListDirectory(const std::string& path, std::vector<std::string>& names) {
    std::lock_guard<std::mutex> hold(m_mutex);
    names.clear();
    Found found;
    if (Result result = LookupDirectory(path, found); result.Failed())
        return result;
    for (const auto& entry : found.node->children)
        names.push_back(entry.first);
    return Result();
}

Result MemoryFileSystem::CreateTemporary(const std::string& directory, const std::string& pattern,
                                         const platform::Permissions* kept, FileHandle& file,
                                         std::string& temporaryPath) {
    std::lock_guard<std::mutex> hold(m_mutex);
    file = FileHandle();
    static constexpr std::string_view kUnique = "XXXXXX";
    std::string path = platform::JoinHostPath(directory, pattern);
    // The last six characters are overwritten in place below, so a pattern without them is refused
    // rather than losing part of its name.
    if (!std::string_view(path).ends_with(kUnique))
        return Result(FileError::InvalidPath);
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        // A scrambled count: names look unlike their neighbours, and never repeat
        // within the 62^6 the six letters can spell.
        std::uint64_t value = (m_temporaries++ * 1103515245u + 12345u) % 56800235584u;
        // Spells the number in base 62, lowest digit first: a count of 0 gives 12345, whose digits
        // 7, 13, 3, 0, 0, 0 make "HNDAAA". The multiplier shares no factor with 62^6, which keeps
        // the numbers distinct.
        for (std::size_t i = path.size() - kUnique.size(); i < path.size(); ++i) {
            path[i] = kLetters[value % kLetters.size()];
            value /= kLetters.size();
        }
        Found found;
        if (Result result = Lookup(path, false, found); result.Failed())
            return result;
        // The name is taken, even if only by a dangling link: try the next count.
        if (found.node)
            continue;
        // Kept permissions are used without the creation mask but lose the bits above 0777; a file
        // without them gets 0666 less the mask, so 0644 for a mask of 022.
        auto node =
            Create(found, Kind::File, kept != nullptr ? kept->bits & 0777 : 0666 & ~m_creationMask);
        temporaryPath = path;
        file = NewHandle(Open{node, 0, true, false, {}});
        return Result();
    }
}

Result MemoryFileSystem::Write(FileHandle file, const char* data, std::size_t size) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Recorded before the handle is checked, so a write that fails with EBADF is in the list too.
    m_writeThreads.push_back(std::this_thread::get_id());
    Open* open = OpenOf(file);
    if (open == nullptr || !open->writable)
        return Other(EBADF);
    std::string& bytes = open->node->bytes;
    // Grows the file only when the write passes its end: 4 bytes at position 3 of a 3-byte file
    // make it 7 bytes long.
    if (open->position + size > bytes.size())
        bytes.resize(open->position + size);
    std::copy(data, data + size, bytes.begin() + static_cast<std::ptrdiff_t>(open->position));
    open->position += size;
    return Result();
}

Result MemoryFileSystem::Close(FileHandle file) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Closes files, locks and standard input alike; a second close of the same handle finds
    // nothing and is EBADF.
    return m_open.erase(file.Value()) == 0 ? Other(EBADF) : Result();
}

Result MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> hold(m_mutex);
    Found source;
    Found target;
    // Neither lookup follows the last link, so a link is itself moved or replaced and its target
    // is left alone.
    if (Result result = Lookup(from, false, source); result.Failed())
        return result;
    if (Result result = Lookup(to, false, target); result.Failed())
        return result;
    // An empty name means the path is a directory reached as "/", "." or "..", which has no entry
    // to move or replace by that name.
    if (source.name.empty() || target.name.empty())
        return Other(EBUSY);
    if (!source.node)
        return Result(FileError::NotFound);
    const bool directory = source.node->kind == Kind::Directory;
    if ((source.trailingSlash || target.trailingSlash) && !directory)
        return Result(FileError::NotDirectory);
    // Must come before the checks on the target, or a directory with entries could not be replaced
    // by itself: it would fail with ENOTEMPTY.
    if (target.node == source.node)
        return Result();
    if (target.node) {
        if (target.node->kind == Kind::Directory) {
            if (!directory)
                return Result(FileError::IsDirectory);
            if (!target.node->children.empty())
                return Other(ENOTEMPTY);
        } else if (directory) {
            return Result(FileError::NotDirectory);
        }
    }
    // A directory cannot move into itself.
    for (const auto& step : target.directories) {
        if (step.first == source.node)
            return Result(FileError::InvalidPath);
    }
    // Holds the node while its old entry is erased. A node that the target's entry held until now
    // lives on only as long as a handle still has it open.
    std::shared_ptr<Node> moved = source.node;
    source.Directory().children.erase(source.name);
    target.Directory().children[target.name] = std::move(moved);
    return Result();
}

Result MemoryFileSystem::Remove(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    Found found;
    if (Result result = Lookup(path, false, found); result.Failed())
        return result;
    if (!found.node)
        return Result(FileError::NotFound);
    // Also catches "/", "." and "..", whose node is a directory, so the erase below has a real
    // name to work with.
    if (found.node->kind == Kind::Directory)
        return Result(FileError::IsDirectory);
    if (found.trailingSlash)
        return Result(FileError::NotDirectory);
    found.Directory().children.erase(found.name);
    return Result();
}

Result MemoryFileSystem::OpenForReading(const std::string& path, FileHandle& file) {
    std::lock_guard<std::mutex> hold(m_mutex);
    file = FileHandle();
    Found found;
    if (Result result = Lookup(path, true, found); result.Failed())
        return result;
    if (!found.node)
        return Result(FileError::NotFound);
    if (found.node->kind == Kind::Directory)
        return Result(FileError::IsDirectory);
    // Links have been followed and directories refused, so what is left here is an entry made by
    // AddSpecial.
    if (found.node->kind != Kind::File)
        return Result(FileError::NotRegularFile, 0);
    // The handle holds the node, not the path: a later Replace of the path does not change what
    // this handle reads.
    file = NewHandle(Open{found.node, 0, false, false, {}});
    return Result();
}

Result MemoryFileSystem::OpenForStreaming(const std::string& path, FileHandle& file) {
    // Takes no lock itself, because OpenForReading does; locking here as well would deadlock.
    return OpenForReading(path, file);
}

Result MemoryFileSystem::OpenStandardInput(FileHandle& file) {
    std::lock_guard<std::mutex> hold(m_mutex);
    file = FileHandle();
    if (!m_standardInput)
        return Other(EBADF);
    // Each open starts at position 0, so opening standard input again reads the same bytes from
    // the start. The last value marks the handle as a stream for StatusOf.
    file = NewHandle(Open{m_standardInput, 0, false, false, {}, true});
    return Result();
}

Result MemoryFileSystem::StatusOf(FileHandle file, platform::FileStatus& status) {
    std::lock_guard<std::mutex> hold(m_mutex);
    status = platform::FileStatus{};
    Open* open = OpenOf(file);
    if (open == nullptr)
        return Other(EBADF);
    status.exists = true;
    // A stream reports only that it exists; its kind, size and identity stay at their defaults,
    // though its bytes are held in a node.
    if (open->stream)
        return Result();
    const Node& node = *open->node;
    status.regular = node.kind == Kind::File;
    status.directory = node.kind == Kind::Directory;
    status.permissions.bits = node.permissions;
    status.identity = {1, node.identity};
    status.size = status.regular ? node.bytes.size() : 0;
    return Result();
}

Result MemoryFileSystem::Read(FileHandle file, char* data, std::size_t size, std::size_t& got) {
    std::lock_guard<std::mutex> hold(m_mutex);
    got = 0;
    Open* open = OpenOf(file);
    if (open == nullptr)
        return Other(EBADF);
    if (open->node->kind == Kind::Directory)
        return Result(FileError::IsDirectory);
    const std::string& bytes = open->node->bytes;
    // At or past the end the call succeeds with got 0, which is how a reader sees the end of the
    // file. With 10 bytes, position 8 and a size of 4, got is 2.
    if (open->position < bytes.size()) {
        got = std::min<std::size_t>(size, bytes.size() - open->position);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(open->position), got, data);
        open->position += got;
    }
    return Result();
}

Result MemoryFileSystem::LockDirectory(const std::string& path, FileHandle& lock) {
    std::lock_guard<std::mutex> hold(m_mutex);
    lock = FileHandle();
    Found found;
    if (Result result = LookupDirectory(path, found); result.Failed())
        return result;
    // Existing locks are not looked at: locking a directory twice gives two handles, and HeldLocks
    // lists it twice. The path is stored as it was walked, links resolved, and a later move of the
    // directory does not change it.
    lock = NewHandle(Open{found.node, 0, false, true, found.Path()});
    return Result();
}

Result MemoryFileSystem::MakeSymbolicLink(const std::string& target, const std::string& linkPath) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // The target is only checked as text and not looked up, so a link may be made before what it
    // leads to, or dangle for good.
    if (target.empty() || platform::HoldsNul(target))
        return Result(target.empty() ? FileError::NotFound : FileError::InvalidPath);
    Found found;
    if (Result result = Lookup(linkPath, false, found); result.Failed())
        return result;
    if (found.node)
        return Result(FileError::AlreadyExists);
    // A trailing slash asks for a directory, which a link is not.
    if (found.trailingSlash)
        return Result(FileError::NotFound);
    Create(found, Kind::Link, 0777)->bytes = target;
    return Result();
}

void MemoryFileSystem::MakeDirectories(const std::string& path) {
    // Takes each prefix that ends before a slash, then the whole path: "/a/b" gives "/a" and
    // "/a/b". The search starts at 1 to step over a leading slash. The return at npos comes before
    // end + 1 could wrap round to 0.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        Found found;
        if (!prefix.empty()) {
            // Links are followed, so a prefix may pass through a link to a directory.
            if (Lookup(prefix, true, found).Failed())
                Refuse("cannot make the directory", prefix);
            if (!found.node)
                Create(found, Kind::Directory, 0777 & ~m_creationMask);
            else if (found.node->kind != Kind::Directory)
                Refuse("not a directory", prefix);
        }
        if (end == std::string::npos)
            return;
    }
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Add(const std::string& path, Kind kind,
                                                              std::uint32_t permissions) {
    // Missing parents are made first, so a test can add a deep path in one call. An existing file,
    // link or special entry is replaced by a new node; a directory is refused, since replacing it
    // would drop all it holds.
    MakeDirectories(platform::HostDirectoryOf(path));
    Found found;
    if (Lookup(path, false, found).Failed() || found.name.empty() ||
        (found.node && found.node->kind == Kind::Directory))
        Refuse("cannot add", path);
    return Create(found, kind, permissions);
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Find(const std::string& path,
                                                               bool followLast) const {
    // Null both for a path that cannot be walked and for a missing entry; callers that need the
    // reason use Lookup.
    Found found;
    if (Lookup(path, followLast, found).Failed())
        return nullptr;
    return found.node;
}

void MemoryFileSystem::AddFile(const std::string& path, std::string bytes,
                               std::uint32_t permissions) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // The permissions are taken as given, without the creation mask, and unlike CreateTemporary
    // keep the bits above 0777.
    Add(path, Kind::File, permissions & 07777)->bytes = std::move(bytes);
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    MakeDirectories(path);
}

void MemoryFileSystem::AddLink(const std::string& path, const std::string& target,
                               bool ownedByUserOrRoot) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // A link keeps its target in bytes, where Lookup reads it. The owner flag has no effect on
    // lookups here; it is only reported through the LinkStatus overload of Status.
    auto link = Add(path, Kind::Link, 0777);
    link->bytes = target;
    link->ownedByUserOrRoot = ownedByUserOrRoot;
}

void MemoryFileSystem::AddSpecial(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    Add(path, Kind::Special, 0644);
}

void MemoryFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Follows links, so the mark lands on the file a link leads to. It shows in Status as not
    // writable; Write does not look at it.
    auto node = Find(path, true);
    if (!node)
        Refuse("no such entry", path);
    node->readOnly = readOnly;
}

void MemoryFileSystem::SetCreationMask(std::uint32_t mask) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Applies to entries made from now on; nodes that exist keep their permissions.
    m_creationMask = mask & 0777;
}

void MemoryFileSystem::SetCurrentDirectory(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    Found found;
    if (Lookup(path, true, found).Failed() || !found.node || found.node->kind != Kind::Directory)
        Refuse("not a directory", path);
    // Stored as an absolute path without links, and walked again by each relative lookup. If the
    // directory is moved away later, relative paths no longer find it.
    m_currentDirectory = found.Path();
}

void MemoryFileSystem::SetStandardInput(std::string bytes) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_standardInput = std::make_shared<Node>();
    m_standardInput->bytes = std::move(bytes);
}

bool MemoryFileSystem::Exists(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Does not follow the last link, so a dangling link exists.
    return Find(path, false) != nullptr;
}

std::string MemoryFileSystem::Contents(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    auto node = Find(path, true);
    // "" stands for an empty file as well as for a missing entry or one that is not a file; use
    // Exists to tell them apart.
    return node && node->kind == Kind::File ? node->bytes : std::string();
}

std::uint32_t MemoryFileSystem::PermissionsOf(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    auto node = Find(path, true);
    // 0 for a missing entry, which a node with no permission bits gives too.
    return node ? node->permissions : 0;
}

std::vector<std::string> MemoryFileSystem::Names(const std::string& directory) {
    std::lock_guard<std::mutex> hold(m_mutex);
    std::vector<std::string> names;
    // As in LookupDirectory, "" is the current directory. A path that is missing or not a
    // directory gives an empty list, where ListDirectory would fail.
    auto node = Find(directory.empty() ? "." : directory, true);
    if (node && node->kind == Kind::Directory) {
        for (const auto& entry : node->children)
            names.push_back(entry.first);
    }
    return names;
}

bool MemoryFileSystem::IsLink(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    auto node = Find(path, false);
    return node && node->kind == Kind::Link;
}

std::string MemoryFileSystem::LinkTarget(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_mutex);
    auto node = Find(path, false);
    return node && node->kind == Kind::Link ? node->bytes : std::string();
}

std::vector<std::string> MemoryFileSystem::HeldLocks() {
    std::lock_guard<std::mutex> hold(m_mutex);
    std::vector<std::string> paths;
    for (const auto& entry : m_open) {
        // Handles of open files share the map, so only those made by LockDirectory are picked.
        if (entry.second.lock)
            paths.push_back(entry.second.lockedPath);
    }
    return paths;
}

int MemoryFileSystem::OpenHandles() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Counts locks and standard input as well as files, so 0 means that every handle given out has
    // been closed.
    return static_cast<int>(m_open.size());
}

std::vector<std::thread::id> MemoryFileSystem::WriteThreads() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // One entry for each call of Write, in order, so a thread that writes twice is listed twice.
    // It is a copy, made under the mutex.
    return m_writeThreads;
}

}  // namespace testing_support
