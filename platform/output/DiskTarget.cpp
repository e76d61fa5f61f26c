#include "platform/output/DiskTarget.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/host/Files.h"
#include "platform/output/Format.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/Messages.h"
#include "platform/output/PieceWriter.h"
#include "platform/output/TemporaryFiles.h"

namespace platform {

namespace {

std::string DirectoryOf(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& path, char separator) {
    return path.substr(path.rfind(separator) + 1);
}

// The parent as the path spells it; "." and ".." are climbed with "..".
std::string LexicalParent(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    std::string last = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (last.empty() || last == "." || last == "..")
        return hostPath.empty() ? std::string("..") : hostPath + "/..";
    return slash == std::string::npos ? std::string(".") : DirectoryOf(hostPath);
}

// Holds the locks of one run; closing a descriptor releases its lock.
class CDirectoryLocks : public CRunScope {
  public:
    ~CDirectoryLocks() override {
        for (auto it = m_fds.rbegin(); it != m_fds.rend(); ++it)
            Files().Close(*it);
    }
    void Add(int fd) { m_fds.push_back(fd); }

  private:
    std::vector<int> m_fds;
};

}  // namespace

class CDiskDelivery : public COutputDelivery {
  public:
    CDiskDelivery(CDiskTarget& target, const OutputFileRequest& file)
        : m_target(target), m_files(Files()), m_path(file.path), m_alsoNamed(file.alsoNamed) {
        Open(file);
    }

    ~CDiskDelivery() override {
        // Dropped before Finish: nothing of this file stays.
        m_writer.reset();
        CloseCompared();
        if (m_fd >= 0)
            m_files.Close(m_fd);
        DropTemporary();
    }

    void MarkClockBytes(std::uint64_t offset, std::size_t size) override {
        if (!m_target.m_options.clockBytesCount)
            m_clockBytes.emplace_back(offset, offset + size);
    }

    void Take(std::string_view bytes) override {
        if (Compared(bytes) && DrainWriter())
            WriteHere(bytes);
    }

    // Full pieces go to the disk on a thread of their own while the next one
    // is generated: the formatting then costs little more than the writing.
    std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece, std::size_t size) override {
        const std::string_view bytes(piece.get(), size);
        if (!Compared(bytes))
            return piece;
        if (!m_writer && !m_writeInPlace) {
            try {
                m_writer =
                    std::make_unique<CPieceWriter>(m_files, m_fd, CGeneratedFile::kPieceSize);
            } catch (const std::system_error&) {
                m_writeInPlace = true;  // no thread to be had: the pieces are written here
            }
        }
        if (!m_writer) {
            WriteHere(bytes);
            return piece;
        }
        return m_writer->Write(std::move(piece), size);
    }

    void Finish() override {
        if (m_comparing) {
            char extra;
            if (ReadFully(m_files, m_compareFd, &extra, 1) != 0)
                m_same = false;
        }
        CloseCompared();
        if (m_target.m_options.mode == DiskOptions::Mode::Check) {
            if (!m_failure.empty() || !m_same)
                m_target.m_outOfDate.push_back(m_path);
            return;
        }
        if (m_failure.empty() && DrainWriter()) {
            int error = m_files.Close(m_fd);
            m_fd = -1;
            if (error != 0)
                Fail(ReasonText(error));
        }
        if (m_failure.empty() && m_same) {
            DropTemporary();  // the file already holds these bytes
            GiveSecondName();
            return;
        }
        if (m_failure.empty()) {
            int held = HoldLargePrevious();
            if (int error = m_files.Replace(m_temporary, m_hostPath))
                Fail(ReasonText(error));
            else
                Forget();
            ReleaseInBackground(held);
        }
        if (!m_failure.empty()) {
            Report(m_path, m_failure);
            return;
        }
        GiveSecondName();
    }

  private:
    void Open(const OutputFileRequest& file) {
        const DiskOptions& options = m_target.m_options;
        if (HoldsNul(file.path) || HoldsNul(file.directoryField))
            return Fail("the path holds a NUL byte");
        // An empty field would put the file at the root of the file system.
        if (file.directoryField.empty())
            return Fail("the directory field is empty");
        m_hostPath = ResolvedPath(file);
        FileStatus status;
        if (int error = m_files.Status(m_hostPath, status))
            return Fail(ReasonText(error));
        if (status.exists && !status.regular)
            return Fail(ReasonText(status.directory ? EISDIR : kNotRegularFile));
        m_previousSize = status.exists ? status.size : 0;
        const bool check = options.mode == DiskOptions::Mode::Check;
        if (status.exists && !status.writable && !check)
            return Fail("file is write-protected");
        m_same = false;
        if (status.exists && options.mode != DiskOptions::Mode::Write) {
            m_comparing = m_files.OpenForReading(m_hostPath, m_compareFd) == 0;
            m_same = m_comparing;
        }
        if (check)
            return;

        // The previous file's permissions, without set-id and sticky bits.
        mode_t permissions =
            status.exists ? status.permissions & 0777 : 0666 & ~m_files.CreationMask();
        int error = CreateTemporary(permissions);
        if (error == ENOENT && file.createsDirectory) {
            int made = m_files.MakeDirectory(HostPath(file.directoryField, options.root));
            if (made != 0 && made != EEXIST)
                return Fail(ReasonText(made));
            m_hostPath = ResolvedPath(file);
            error = CreateTemporary(permissions);
        }
        if (error != 0)
            Fail(ReasonText(error));
    }

    std::string ResolvedPath(const OutputFileRequest& file) {
        std::string path = HostPath(file.path, m_target.m_options.root);
        // The lookup that ignores case may find the second name left dangling
        // after the file was removed; writing through it would turn the link
        // into the file, under the wrong spelling.
        const std::string written = NameOf(file.path, '\\');
        if (!file.alsoNamed.empty() && NameOf(path, '/') != written) {
            LinkStatus link;
            if (m_files.Status(path, link) == 0 && link.symbolicLink)
                path = JoinHostPath(DirectoryOf(path), written);
        }
        return path;
    }

    // Where the file system tells the two spellings apart, the second name
    // becomes a relative symbolic link beside the file. An entry of that name,
    // whatever it is, stays: where case is ignored it is the file itself.
    void GiveSecondName() {
        const std::string name = NameOf(m_hostPath, '/');
        if (m_alsoNamed.empty() || name == m_alsoNamed)
            return;
        const std::string link = JoinHostPath(DirectoryOf(m_hostPath), m_alsoNamed);
        LinkStatus status;
        int error = m_files.Status(link, status);
        if (error == 0 && status.exists)
            return;
        if (error == 0)
            error = m_files.MakeSymbolicLink(name, link);
        if (error == 0 || error == EEXIST)
            return;
        Report(m_path.substr(0, m_path.rfind('\\') + 1) + m_alsoNamed, ReasonText(error));
    }

    int CreateTemporary(mode_t permissions) {
        CSignalsHeld held;
        std::string temporary;
        int error = m_files.CreateTemporary(DirectoryOf(m_hostPath), TemporaryNamePattern(),
                                            permissions, m_fd, temporary);
        if (error != 0) {
            m_fd = -1;
            return error;
        }
        m_temporary = std::move(temporary);
        SetPendingTemporary(m_temporary);
        return 0;
    }

    // Takes the bytes into the comparison; true when they are to be written.
    bool Compared(std::string_view bytes) {
        if (!m_failure.empty())
            return false;
        if (m_comparing)
            Compare(bytes);
        m_taken += bytes.size();
        return m_fd >= 0;
    }

    void WriteHere(std::string_view bytes) {
        if (int error = m_files.Write(m_fd, bytes.data(), bytes.size()))
            Fail(ReasonText(error));
    }

    void Report(const std::string& path, const std::string& reason) {
        ++m_target.m_failures;
        ReportError(Format("Error: file %s cannot be written: %s", path, reason));
    }

    void Compare(std::string_view bytes) {
        if (m_buffer.size() < bytes.size())
            m_buffer.resize(bytes.size());
        if (ReadFully(m_files, m_compareFd, m_buffer.data(), bytes.size()) !=
            static_cast<long>(bytes.size())) {
            m_same = false;
        } else {
            const std::uint64_t begin = m_taken;
            const std::uint64_t end = m_taken + bytes.size();
            std::uint64_t at = begin;
            for (const auto& [skipFrom, skipTo] : m_clockBytes) {
                if (skipTo <= at || skipFrom >= end)
                    continue;
                if (!SameRange(bytes, at - begin, std::max(at, skipFrom) - begin))
                    break;
                at = std::min(end, skipTo);
            }
            if (m_same)
                m_same = SameRange(bytes, at - begin, end - begin);
        }
        if (!m_same) {
            m_comparing = false;
            CloseCompared();
        }
    }

    bool SameRange(std::string_view bytes, std::uint64_t from, std::uint64_t to) {
        if (from < to && std::memcmp(m_buffer.data() + from, bytes.data() + from, to - from) != 0)
            m_same = false;
        return m_same;
    }

    void CloseCompared() {
        if (m_compareFd >= 0)
            m_files.Close(m_compareFd);
        m_compareFd = -1;
        m_comparing = false;
    }

    // The replaced file's pages and blocks are freed when its last reference
    // goes, which for a large file takes about as long as writing it. Held
    // open across the replace, it is let go on a thread of its own.
    int HoldLargePrevious() {
        constexpr off_t kLarge = off_t{8} << 20;
        int fd = -1;
        if (m_previousSize < kLarge || m_files.OpenForReading(m_hostPath, fd) != 0)
            return -1;
        return fd;
    }

    void ReleaseInBackground(int fd) {
        if (fd < 0)
            return;
        FileSystem& files = m_files;
        try {
            std::thread([&files, fd] { files.Close(fd); }).detach();
        } catch (const std::system_error&) {
            files.Close(fd);
        }
    }

    // False, after reporting, when a piece could not be written.
    bool DrainWriter() {
        if (!m_writer)
            return true;
        int error = m_writer->Drain();
        m_writer.reset();
        if (error != 0)
            Fail(ReasonText(error));
        return error == 0;
    }

    void Fail(std::string reason) {
        m_writer.reset();
        if (m_failure.empty())
            m_failure = std::move(reason);
        if (m_fd >= 0)
            m_files.Close(m_fd);
        m_fd = -1;
        DropTemporary();
    }

    void DropTemporary() {
        if (m_temporary.empty())
            return;
        m_files.Remove(m_temporary);
        Forget();
    }

    void Forget() {
        m_temporary.clear();
        ClearPendingTemporary();
    }

    CDiskTarget& m_target;
    FileSystem& m_files;
    std::string m_path;
    std::string m_alsoNamed;
    std::string m_hostPath;
    std::string m_temporary;
    std::string m_failure;
    int m_fd = -1;
    int m_compareFd = -1;
    bool m_comparing = false;
    bool m_same = false;
    std::uint64_t m_taken = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_clockBytes;
    std::vector<char> m_buffer;
    std::unique_ptr<CPieceWriter> m_writer;
    off_t m_previousSize = 0;
    bool m_writeInPlace = false;
};

CDiskTarget::CDiskTarget(DiskOptions options) : m_options(std::move(options)) {}

CDiskTarget::~CDiskTarget() = default;

std::unique_ptr<COutputDelivery> CDiskTarget::Open(const OutputFileRequest& file) {
    return std::make_unique<CDiskDelivery>(*this, file);
}

std::unique_ptr<CRunScope> CDiskTarget::BeginRun(const std::vector<std::string>& directories) {
    FileSystem& files = Files();
    // Each directory and its parent: a directory the run has yet to create is
    // then guarded too. Taken in the order of device and inode, so that two
    // runs cannot each hold what the other waits for.
    struct Candidate {
        dev_t device;
        ino_t inode;
        std::string path;
    };
    std::vector<Candidate> candidates;
    std::vector<Candidate> existing;
    for (const std::string& field : directories) {
        if (field.empty() || HoldsNul(field))
            continue;
        const std::string directory = HostPath(field, m_options.root);
        auto add = [&](const std::string& path) {
            FileStatus status;
            if (files.Status(path, status) != 0 || !status.directory)
                return false;
            candidates.push_back({status.device, status.inode, path});
            return true;
        };
        if (add(directory))
            existing.push_back(candidates.back());
        add(LexicalParent(directory));
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    auto locks = std::make_unique<CDirectoryLocks>();
    std::vector<std::pair<dev_t, ino_t>> locked;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0 && candidates[i].device == candidates[i - 1].device &&
            candidates[i].inode == candidates[i - 1].inode)
            continue;
        int fd = -1;
        // A directory that cannot be locked (no read permission) is written unguarded.
        if (files.LockDirectory(candidates[i].path, fd) == 0) {
            locks->Add(fd);
            locked.emplace_back(candidates[i].device, candidates[i].inode);
        }
    }
    // Only under the lock: a run that holds it elsewhere, even one whose
    // process id means nothing here (another PID namespace), has finished.
    if (m_options.mode != DiskOptions::Mode::Check) {
        for (const Candidate& directory : existing) {
            if (std::find(locked.begin(), locked.end(),
                          std::make_pair(directory.device, directory.inode)) != locked.end())
                RemoveStaleTemporaries(directory.path);
        }
    }
    return locks;
}

}  // namespace platform
