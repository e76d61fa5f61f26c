#include "platform/output/DiskTarget.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "platform/host/FileSystem.h"
#include "platform/host/Interruption.h"
#include "platform/host/Paths.h"
#include "platform/output/Format.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/HelperThreads.h"
#include "platform/output/PieceWriter.h"
#include "platform/output/RunContext.h"
#include "platform/output/TemporaryFiles.h"

namespace platform {

// A file whose bytes are complete: its temporary (none when the file on disk
// already holds them) waits for the end of the run.
struct FinishedFile {
    std::size_t index = 0;  // in the order the files were opened
    std::string path;       // as the model spells it
    std::string hostPath;
    std::string alsoNamed;
    std::string temporary;
    std::uint64_t previousSize = 0;
};

// One run into the disk: it holds the directories' locks, and every thread
// it starts ends before it does. Its files are put in place together at its
// end, so a run that stops earlier leaves the previous set whole.
class CDiskRun : public COutputRun {
  public:
    CDiskRun(CDiskTarget& target, const CRunContext& context)
        : m_target(target), m_context(context), m_files(context.Files()) {
        m_finished.reserve(16);  // a run's files, kept without asking for memory later
    }

    ~CDiskRun() override {
        TellReports();
        for (FinishedFile& file : m_finished)
            DropTemporary(file.temporary);
        m_releases.Wait();
        for (auto it = m_locks.rbegin(); it != m_locks.rend(); ++it)
            m_files.Close(*it);
    }

    std::unique_ptr<COutputDelivery> Open(const OutputFileRequest& file) override;
    bool TakesFilesAtOnce() const override {
        return Options().filesAtOnce && Options().mode != DiskOptions::Mode::Check;
    }
    void Commit(std::vector<std::string>& failed) override;

    void Lock(const std::vector<std::string>& directories);

    const DiskOptions& Options() const { return m_target.m_options; }
    FileSystem& Files() const { return m_files; }
    // Gave up waiting for a directory: nothing of this run is written.
    bool Refused() const { return m_refused; }

    // Taken over from a delivery; false when there is no room to keep it
    // (the temporary is then dropped).
    bool Keep(FinishedFile file) {
        try {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_finished.push_back(std::move(file));
            return true;
        } catch (const std::bad_alloc&) {
            DropTemporary(file.temporary);
            return false;
        }
    }

    // Files written at once are reported in the order they were opened, at
    // the run's end, on the thread that ends it.
    void Report(std::size_t index, const std::string& path, const std::string& reason) {
        std::string message = Format("Error: file %s cannot be written: %s", path, reason);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            ++m_target.m_failures;
            if (TakesFilesAtOnce()) {
                m_reports.emplace_back(index, std::move(message));
                return;
            }
        }
        // Not under the lock: a sink may show a box and run the event loop.
        m_context.ReportError(message);
    }

    std::size_t NextIndex() { return m_opened++; }

    void NoteOutOfDate(const std::string& path) { m_target.m_outOfDate.push_back(path); }

    // A check that cannot read a file cannot tell whether it is up to date.
    void ReportUnreadable(const std::string& path, const std::string& reason) {
        ++m_target.m_failures;
        m_context.ReportError(
            Format("Error: file %s cannot be read to check it: %s", path, reason));
    }

    void DropTemporary(std::string& temporary) {
        if (temporary.empty())
            return;
        m_files.Remove(temporary);
        RemovePendingTemporary(temporary);
        temporary.clear();
    }

  private:
    // Takes the directory's lock, waiting while another run holds it for as
    // long as the options allow; false when it gave up.
    bool TakeLock(const std::string& path, FileHandle& lock, Result& result);
    bool PutInPlace(FinishedFile& file);
    bool GiveSecondName(const FinishedFile& file);
    FileHandle HoldLargePrevious(const FinishedFile& file);
    void ReleaseInBackground(FileHandle file);

    void TellReports() noexcept {
        std::stable_sort(m_reports.begin(), m_reports.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        try {
            for (const auto& [index, message] : m_reports)
                m_context.ReportError(message);
        } catch (...) {
            // out of memory while telling: what is left goes untold
        }
        m_reports.clear();
    }

    CDiskTarget& m_target;
    const CRunContext& m_context;
    FileSystem& m_files;
    std::mutex m_mutex;  // what deliveries on threads of their own share
    std::size_t m_opened = 0;
    std::vector<std::pair<std::size_t, std::string>> m_reports;
    bool m_refused = false;
    std::vector<FileHandle> m_locks;
    std::vector<FinishedFile> m_finished;
    CHelperGroup m_releases;
};

class CDiskDelivery : public COutputDelivery {
  public:
    CDiskDelivery(CDiskRun& run, const OutputFileRequest& file)
        : m_run(run), m_files(run.Files()), m_request(file), m_index(run.NextIndex()) {
        Open();
    }

    ~CDiskDelivery() override {
        // Dropped before Finish: nothing of this file stays.
        m_writer.reset();
        CloseCompared();
        if (m_file.IsOpen())
            m_files.Close(m_file);
        m_run.DropTemporary(m_temporary);
    }

    void MarkClockBytes(std::uint64_t offset, std::size_t size) override {
        if (!m_run.Options().clockBytesCount)
            m_clockBytes.emplace_back(offset, offset + size);
    }

    void Take(std::string_view bytes) override {
        if (Accepted(bytes) && DrainWriter())
            WriteHere(bytes);
    }

    // Full pieces go to the disk on a thread of their own while the next one
    // is generated: the formatting then costs little more than the writing.
    std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece, std::size_t size) override {
        const std::string_view bytes(piece.get(), size);
        if (!Accepted(bytes))
            return piece;
        // Without a thread to be had, the writer writes the pieces here.
        if (!m_writer)
            m_writer = std::make_unique<CPieceWriter>(m_files, m_file, CGeneratedFile::kPieceSize);
        return m_writer->Write(std::move(piece), size);
    }

    bool Finish() override {
        // Said once for the whole run.
        if (m_run.Refused())
            return false;
        if (m_comparing) {
            char extra;
            std::size_t got = 0;
            Result read = ReadFully(m_files, m_compare, &extra, 1, got);
            if (read.Failed() && Checking())
                m_unreadable = read.Reason();
            if (read.Failed() || got != 0)
                Differs();
        }
        CloseCompared();
        if (Checking()) {
            if (!m_unreadable.empty()) {
                m_run.ReportUnreadable(m_request.path, m_unreadable);
                return false;
            }
            // A run would make the second name again.
            if (!m_failure.empty() || !m_same || SecondNameMissing())
                m_run.NoteOutOfDate(m_request.path);
            return true;
        }
        if (m_failure.empty() && DrainWriter() && m_file.IsOpen()) {
            Result closed = m_files.Close(m_file);
            m_file = FileHandle();
            if (closed.Failed())
                Fail(closed.Reason());
        }
        if (!m_failure.empty()) {
            m_run.Report(m_index, m_request.path, m_failure);
            return false;
        }
        // Put in place at the end of the run, with the others.
        FinishedFile finished{
            m_index,       m_request.path, m_hostPath, m_request.alsoNamed, std::move(m_temporary),
            m_previousSize};
        m_temporary.clear();
        if (!m_run.Keep(std::move(finished))) {
            m_run.Report(m_index, m_request.path, "out of memory");
            return false;
        }
        return true;
    }

  private:
    bool Checking() const { return m_run.Options().mode == DiskOptions::Mode::Check; }

    void Open() {
        const OutputFileRequest& file = m_request;
        const DiskOptions& options = m_run.Options();
        if (m_run.Refused())
            return;
        if (HoldsNul(file.path) || HoldsNul(file.directoryField))
            return Fail("the path holds a NUL byte");
        // An empty field would put the file at the root of the file system.
        if (file.directoryField.empty())
            return Fail("the directory field is empty");
        m_hostPath = ResolvedPath(file);
        FileStatus status;
        if (Result result = m_files.Status(m_hostPath, status); result.Failed())
            return Fail(result.Reason());
        if (status.exists && !status.regular)
            return Fail(
                Result(status.directory ? FileError::IsDirectory : FileError::NotRegularFile)
                    .Reason());
        m_previousSize = status.exists ? status.size : 0;
        m_exists = status.exists;
        m_kept = status.permissions;
        if (status.exists && !status.writable)
            m_writeRefusal = status.readOnlyVolume ? Result(FileError::ReadOnlyVolume).Reason()
                                                   : std::string("file is write-protected");
        m_same = false;
        if (status.exists && options.mode != DiskOptions::Mode::Write) {
            Result opened = m_files.OpenForReading(m_hostPath, m_compare);
            m_comparing = !opened.Failed();
            m_same = m_comparing;
            if (opened.Failed() && Checking())
                m_unreadable = opened.Reason();
        }
        // While the file on disk holds what arrives, nothing is written: an
        // unchanged file needs neither room nor write permission.
        if (Checking() || m_comparing)
            return;
        StartTemporary();
    }

    std::string ResolvedPath(const OutputFileRequest& file) {
        std::string path = HostPath(m_files, file.path, m_run.Options().root);
        // The lookup that ignores case may find the second name left dangling
        // after the file was removed; writing through it would turn the link
        // into the file, under the wrong spelling.
        const std::string written = file.path.substr(file.path.rfind('\\') + 1);
        if (!file.alsoNamed.empty() && HostNameOf(path) != written) {
            LinkStatus link;
            if (!m_files.Status(path, link).Failed() && link.symbolicLink)
                path = JoinHostPath(HostDirectoryOf(path), written);
        }
        return path;
    }

    bool SecondNameMissing() {
        const std::string name = HostNameOf(m_hostPath);
        const std::string& alsoNamed = m_request.alsoNamed;
        if (alsoNamed.empty() || name == alsoNamed)
            return false;
        LinkStatus status;
        return !m_files.Status(JoinHostPath(HostDirectoryOf(m_hostPath), alsoNamed), status)
                    .Failed() &&
               !status.exists;
    }

    // The temporary the file's bytes go to, made when the first byte that
    // differs from the file on disk arrives (at once when there is none).
    void StartTemporary() {
        if (!m_writeRefusal.empty())
            return Fail(m_writeRefusal);
        // The previous file's permissions, or a new file's.
        const Permissions* kept = m_exists ? &m_kept : nullptr;
        Result created = CreateTemporary(kept);
        if (created.Is(FileError::NotFound) && m_request.createsDirectory) {
            Result made = m_files.MakeDirectory(
                HostPath(m_files, m_request.directoryField, m_run.Options().root));
            if (made.Failed() && !made.Is(FileError::AlreadyExists))
                return Fail(made.Reason());
            m_hostPath = ResolvedPath(m_request);
            created = CreateTemporary(kept);
        }
        if (created.Failed())
            Fail(created.Reason());
    }

    Result CreateTemporary(const Permissions* kept) {
        CInterruptionsHeld held;
        std::string temporary;
        Result created = m_files.CreateTemporary(HostDirectoryOf(m_hostPath),
                                                 TemporaryNamePattern(), kept, m_file, temporary);
        if (created.Failed()) {
            m_file = FileHandle();
            return created;
        }
        m_temporary = std::move(temporary);
        AddPendingTemporary(m_temporary);
        return Result();
    }

    // Takes the bytes into the comparison; true when they are to be written.
    bool Accepted(std::string_view bytes) {
        if (!m_failure.empty())
            return false;
        if (m_comparing) {
            KeepClockBytes(bytes);
            Compare(bytes);
            if (m_same) {
                m_taken += bytes.size();
                return false;
            }
        }
        m_taken += bytes.size();
        return m_file.IsOpen();
    }

    // The first difference: the equal start is copied from the file on disk,
    // with this run's clock bytes, before the bytes that differ.
    void Differs() {
        m_same = false;
        m_comparing = false;
        CloseCompared();
        if (Checking() || m_file.IsOpen() || !m_failure.empty())
            return;
        StartTemporary();
        if (m_failure.empty())
            CopyEqualStart();
    }

    void CopyEqualStart() {
        FileHandle previous;
        if (Result opened = m_files.OpenForReading(m_hostPath, previous); opened.Failed())
            return Fail(opened.Reason());
        std::vector<char> buffer(std::min<std::uint64_t>(m_taken, std::uint64_t{1} << 20));
        std::uint64_t at = 0;
        while (at < m_taken && m_failure.empty()) {
            const std::size_t size =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), m_taken - at));
            std::size_t got = 0;
            Result read = ReadFully(m_files, previous, buffer.data(), size, got);
            if (read.Failed()) {
                Fail(read.Reason());
                break;
            }
            if (got != size) {
                Fail("the file changed while it was compared");
                break;
            }
            for (const auto& [offset, clockBytes] : m_newClockBytes) {
                const std::uint64_t from = std::max(offset, at);
                const std::uint64_t to = std::min(offset + clockBytes.size(), at + size);
                if (from < to)
                    std::memcpy(buffer.data() + (from - at), clockBytes.data() + (from - offset),
                                to - from);
            }
            WriteHere(std::string_view(buffer.data(), size));
            at += size;
        }
        m_files.Close(previous);
    }

    // The clock bytes of this run, for a start that is copied.
    void KeepClockBytes(std::string_view bytes) {
        const std::uint64_t begin = m_taken;
        const std::uint64_t end = m_taken + bytes.size();
        for (const auto& [from, to] : m_clockBytes) {
            const std::uint64_t a = std::max(from, begin);
            const std::uint64_t b = std::min(to, end);
            if (a < b)
                m_newClockBytes.emplace_back(
                    a, std::string(bytes.substr(static_cast<std::size_t>(a - begin),
                                                static_cast<std::size_t>(b - a))));
        }
    }

    void WriteHere(std::string_view bytes) {
        if (Result written = m_files.Write(m_file, bytes.data(), bytes.size()); written.Failed())
            Fail(written.Reason());
    }

    void Compare(std::string_view bytes) {
        if (m_buffer.size() < bytes.size())
            m_buffer.resize(bytes.size());
        std::size_t got = 0;
        Result read = ReadFully(m_files, m_compare, m_buffer.data(), bytes.size(), got);
        if (read.Failed() && Checking())
            m_unreadable = read.Reason();
        if (read.Failed() || got != bytes.size()) {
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
        if (!m_same)
            Differs();
    }

    bool SameRange(std::string_view bytes, std::uint64_t from, std::uint64_t to) {
        if (from < to && std::memcmp(m_buffer.data() + from, bytes.data() + from, to - from) != 0)
            m_same = false;
        return m_same;
    }

    void CloseCompared() {
        if (m_compare.IsOpen())
            m_files.Close(m_compare);
        m_compare = FileHandle();
        m_comparing = false;
    }

    // False, after noting the failure, when a piece could not be written.
    bool DrainWriter() {
        if (!m_writer)
            return true;
        Result drained = m_writer->Drain();
        m_writer.reset();
        if (drained.Failed())
            Fail(drained.Reason());
        return !drained.Failed();
    }

    void Fail(std::string reason) {
        m_writer.reset();
        if (m_failure.empty())
            m_failure = std::move(reason);
        if (m_file.IsOpen())
            m_files.Close(m_file);
        m_file = FileHandle();
        m_comparing = false;
        CloseCompared();
        m_run.DropTemporary(m_temporary);
    }

    CDiskRun& m_run;
    FileSystem& m_files;
    OutputFileRequest m_request;
    std::size_t m_index;
    std::string m_hostPath;
    std::string m_temporary;
    std::string m_failure;
    std::string m_unreadable;    // a check's reason why the file could not be read
    std::string m_writeRefusal;  // why the file on disk may not be replaced
    FileHandle m_file;
    FileHandle m_compare;
    bool m_exists = false;
    Permissions m_kept;
    bool m_comparing = false;
    bool m_same = false;
    std::uint64_t m_taken = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_clockBytes;
    std::vector<std::pair<std::uint64_t, std::string>> m_newClockBytes;
    std::vector<char> m_buffer;
    std::unique_ptr<CPieceWriter> m_writer;
    std::uint64_t m_previousSize = 0;
};

std::unique_ptr<COutputDelivery> CDiskRun::Open(const OutputFileRequest& file) {
    return std::make_unique<CDiskDelivery>(*this, file);
}

void CDiskRun::Commit(std::vector<std::string>& failed) {
    // One file after the other, in the run's order; a file that cannot be put
    // in place is reported and the others still are. An interruption waits
    // for the last one, so that it cannot leave some files new and some old.
    TellReports();
    std::stable_sort(
        m_finished.begin(), m_finished.end(),
        [](const FinishedFile& a, const FinishedFile& b) { return a.index < b.index; });
    CInterruptionsHeld held;
    for (FinishedFile& file : m_finished) {
        if (!PutInPlace(file) || !GiveSecondName(file))
            failed.push_back(file.path);
    }
    m_finished.clear();
}

bool CDiskRun::PutInPlace(FinishedFile& file) {
    if (file.temporary.empty())
        return true;  // the file already holds these bytes
    FileHandle held = HoldLargePrevious(file);
    Result replaced = m_files.Replace(file.temporary, file.hostPath);
    if (replaced.Failed()) {
        DropTemporary(file.temporary);
        if (held.IsOpen())
            m_files.Close(held);
        Report(file.index, file.path, replaced.Reason());
        return false;
    }
    RemovePendingTemporary(file.temporary);
    file.temporary.clear();
    ReleaseInBackground(held);
    return true;
}

// Where the file system tells the two spellings apart, the second name
// becomes a relative symbolic link beside the file. An entry of that name,
// whatever it is, stays: where case is ignored it is the file itself.
bool CDiskRun::GiveSecondName(const FinishedFile& file) {
    const std::string name = HostNameOf(file.hostPath);
    if (file.alsoNamed.empty() || name == file.alsoNamed)
        return true;
    const std::string link = JoinHostPath(HostDirectoryOf(file.hostPath), file.alsoNamed);
    LinkStatus status;
    Result result = m_files.Status(link, status);
    if (!result.Failed() && status.exists)
        return true;
    if (!result.Failed())
        result = m_files.MakeSymbolicLink(name, link);
    if (!result.Failed() || result.Is(FileError::AlreadyExists))
        return true;
    Report(file.index, file.path.substr(0, file.path.rfind('\\') + 1) + file.alsoNamed,
           result.Reason());
    return false;
}

FileHandle CDiskRun::HoldLargePrevious(const FinishedFile& file) {
    constexpr std::uint64_t kLarge = std::uint64_t{8} << 20;
    FileHandle held;
    if (file.previousSize < kLarge || m_files.OpenForReading(file.hostPath, held).Failed())
        return FileHandle();
    return held;
}

// A replaced file's pages and blocks are freed when its last reference goes,
// which for a large file takes about as long as writing it: held open across
// the replace, it is let go on a thread of the run.
void CDiskRun::ReleaseInBackground(FileHandle file) {
    if (!file.IsOpen())
        return;
    FileSystem& files = m_files;
    bool started = false;
    try {
        started = m_releases.Start([&files, file] { files.Close(file); });
    } catch (const std::bad_alloc&) {
    }
    if (!started)
        files.Close(file);
}

void CDiskRun::Lock(const std::vector<std::string>& directories) {
    // Each directory, or, for one the run has yet to create, its parent: the
    // lock is a file in what the run writes into, nowhere else. Taken in the
    // order of their identities, so that two runs cannot each hold what the
    // other waits for. Then, under those, each missing directory is made and
    // locked too: a run that comes once it is there locks the directory, not
    // its parent, and must wait all the same. A check makes nothing.
    struct Candidate {
        FileIdentity identity;
        std::string path;
    };
    std::vector<Candidate> candidates;
    std::vector<Candidate> existing;
    std::vector<std::string> missing;
    const std::string& root = Options().root;
    // The directory at path; none when there is none.
    auto directoryAt = [this](const std::string& path) -> std::optional<Candidate> {
        FileStatus status;
        if (m_files.Status(path, status).Failed() || !status.directory)
            return std::nullopt;
        return Candidate{status.identity, path};
    };
    for (const std::string& field : directories) {
        if (field.empty() || HoldsNul(field))
            continue;
        const std::string directory = HostPath(m_files, field, root);
        if (std::optional<Candidate> found = directoryAt(directory)) {
            candidates.push_back(*found);
            existing.push_back(*found);
            continue;
        }
        if (std::optional<Candidate> parent = directoryAt(LexicalParent(directory)))
            candidates.push_back(*parent);
        missing.push_back(directory);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.identity < b.identity; });
    m_locks.reserve(candidates.size() + missing.size());
    std::vector<FileIdentity> locked;
    locked.reserve(candidates.size() + missing.size());
    std::vector<FileIdentity> tried;
    // False, once said, when the run gave up waiting.
    auto lock = [&](const Candidate& candidate) {
        if (std::find(tried.begin(), tried.end(), candidate.identity) != tried.end())
            return true;
        tried.push_back(candidate.identity);
        FileHandle held;
        Result taken;
        if (!TakeLock(candidate.path, held, taken)) {
            m_refused = true;
            m_target.m_gaveUpWaiting = true;
            m_context.ReportError(Format(
                "Error: %s is held by another process; gave up waiting for it after %d s",
                candidate.path,
                static_cast<int>(
                    std::chrono::duration_cast<std::chrono::seconds>(Options().lockWait).count())));
            return false;
        }
        // A directory that cannot be locked (no write permission, a lock file
        // that is not the user's) is written unguarded.
        if (!taken.Failed()) {
            m_locks.push_back(held);
            locked.push_back(candidate.identity);
        }
        return true;
    };
    for (const Candidate& candidate : candidates) {
        if (!lock(candidate))
            return;
    }
    if (Options().mode != DiskOptions::Mode::Check) {
        for (const std::string& directory : missing) {
            // One that cannot be made is reported with each of its files.
            Result made = m_files.MakeDirectory(directory);
            if (made.Failed() && !made.Is(FileError::AlreadyExists))
                continue;
            if (std::optional<Candidate> found = directoryAt(directory); found && !lock(*found))
                return;
        }
    }
    // Only under the lock: a run that holds it elsewhere, even one whose
    // process id means nothing here (another PID namespace), has finished.
    if (Options().mode != DiskOptions::Mode::Check) {
        for (const Candidate& directory : existing) {
            if (std::find(locked.begin(), locked.end(), directory.identity) != locked.end())
                RemoveStaleTemporaries(m_files, directory.path);
        }
    }
}

bool CDiskRun::TakeLock(const std::string& path, FileHandle& lock, Result& result) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    const Clock::time_point until = started + Options().lockWait;
    std::chrono::milliseconds pause(10);
    bool told = false;
    for (;;) {
        result = m_files.LockDirectory(path, lock);
        if (!result.Is(FileError::Held))
            return true;
        if (Clock::now() >= until)
            return false;
        // A moment's wait for a sibling run is no news; a stall is.
        if (!told && Options().waiting && Clock::now() - started >= std::chrono::seconds(1)) {
            Options().waiting(Format("Waiting for %s, which another process holds", path));
            told = true;
        }
        std::this_thread::sleep_for(std::min(
            pause, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()) +
                       std::chrono::milliseconds(1)));
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

CDiskTarget::CDiskTarget(DiskOptions options) : m_options(std::move(options)) {}

CDiskTarget::~CDiskTarget() = default;

std::unique_ptr<COutputRun> CDiskTarget::BeginRun(const CRunContext& context,
                                                  const std::vector<std::string>& directories) {
    auto run = std::make_unique<CDiskRun>(*this, context);
    run->Lock(directories);
    return run;
}

}  // namespace platform
