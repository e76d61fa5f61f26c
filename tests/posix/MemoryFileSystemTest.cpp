/*
 * Runs one script of file operations on the real disk and on the in-memory file system, and holds
 * both to the same written answers, so a difference between the two shows up as a failed step.
 * Small helpers turn each operation's result into a short text, which lets errors, contents and
 * listings be compared alike. The steps share one directory tree and build on what earlier steps
 * left, so their order matters. The remaining tests use the memory file system alone, for its
 * creation mask, current directory, and counts of open handles and locks.
 */
#include "tests/support/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host/FileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using platform::FileHandle;
using platform::FileSystem;
using platform::Result;

// Failures are compared by their reason text, so the memory file system must give the host's
// wording and not merely fail too.
std::string Outcome(const Result& result) {
    return result.Failed() ? result.Reason() : "ok";
}

// The answers joined by spaces. A braced list runs its calls in order, as
// the operands of + need not.
std::string Words(const std::vector<std::string>& answers) {
    std::string text;
    // The space depends on the text so far, not on the position, so an empty first answer leaves
    // no leading space.
    for (const std::string& answer : answers)
        text += (text.empty() ? "" : " ") + answer;
    return text;
}

// "<through links> / <the entry itself>".
std::string Statuses(FileSystem& files, const std::string& path) {
    platform::FileStatus file;
    platform::LinkStatus link;
    // The type of the second argument picks the overload: FileStatus follows a final link,
    // LinkStatus describes the link itself.
    const Result followed = files.Status(path, file);
    const Result itself = files.Status(path, link);
    // A missing entry is a successful answer with exists unset, so failure is tested first and
    // existence before the kind. A dangling link reads "missing / link", while a link to itself
    // fails when followed and gives the reason instead.
    std::string text = followed.Failed() ? followed.Reason()
                       : !file.exists    ? "missing"
                       : file.directory  ? "directory"
                       : file.regular    ? "file of " + std::to_string(file.size)
                                         : "other";
    text += " / ";
    // Files and directories both read "entry" here; the first half already tells them apart.
    text += itself.Failed()     ? itself.Reason()
            : !link.exists      ? "missing"
            : link.symbolicLink ? "link"
                                : "entry";
    return text;
}

// As the program writes a file: a temporary beside it, put in its place.
std::string WriteFile(FileSystem& files, const std::string& directory, const std::string& name,
                      const std::string& bytes) {
    FileHandle file;
    std::string temporary;
    // The call returns the name it made up in temporary, which Replace needs below.
    Result result = files.CreateTemporary(directory, "tmp-XXXXXX", nullptr, file, temporary);
    if (result.Failed())
        return result.Reason();
    result = files.Write(file, bytes.data(), bytes.size());
    // The handle is closed before the rename and also after a failed write, so no path leaves it
    // open for the final handle count.
    files.Close(file);
    if (!result.Failed())
        result = files.Replace(temporary, directory + "/" + name);
    return Outcome(result);
}

std::string ReadFile(FileSystem& files, const std::string& path) {
    FileHandle file;
    // A refused open leaves no handle to close, so returning at once is enough.
    if (Result opened = files.OpenForReading(path, file); opened.Failed())
        return opened.Reason();
    // Longer contents would be cut at 64 bytes; the script's files hold three.
    char buffer[64];
    std::size_t got = 0;
    const Result read = platform::ReadFully(files, file, buffer, sizeof buffer, got);
    files.Close(file);
    // The quotes keep contents apart from a failure reason, so a file holding "Is a directory"
    // could not pass for a refusal.
    return read.Failed() ? read.Reason() : "\"" + std::string(buffer, got) + "\"";
}

std::string List(FileSystem& files, const std::string& path) {
    std::vector<std::string> names;
    if (Result listed = files.ListDirectory(path, names); listed.Failed())
        return listed.Reason();
    // A directory lists its entries in no promised order, so they are sorted before they are
    // compared with a fixed text.
    std::sort(names.begin(), names.end());
    return Words(names);
}

// A temporary that is created stays in the directory and would appear in later listings. The steps
// that call this all expect a refusal.
std::string Temporary(FileSystem& files, const std::string& directory, const std::string& pattern) {
    FileHandle file;
    std::string path;
    const Result created = files.CreateTemporary(directory, pattern, nullptr, file, path);
    if (!created.Failed())
        files.Close(file);
    return Outcome(created);
}

// Each step runs on the host in a fresh directory and on the memory file
// system at the same path, in order: each answer must be the host's.
struct Step {
    const char* what;
    // Written out rather than taken from the host's run, so the host is checked against it as
    // well.
    std::string expected;
    // The root is the same path text in both runs, though each file system has its own tree there.
    std::function<std::string(FileSystem&, const std::string& root)> run;
};

const std::vector<Step>& Steps() {
    // "d" collects the files and links; "e" stays an empty directory until a step tries to replace
    // it. A step inserted or moved here can change the answers of those after it, such as the
    // listing of "d".
    static const std::vector<Step> steps = {
        {"directories", "ok ok",
         [](FileSystem& f, const std::string& r) {
             // Both results go into one answer, so a failure of either shows in its place.
             return Words({Outcome(f.MakeDirectory(r + "/d")), Outcome(f.MakeDirectory(r + "/e"))});
         }},
        {"the same directory again", "File exists",
         [](FileSystem& f, const std::string& r) { return Outcome(f.MakeDirectory(r + "/d/")); }},
        {"a directory in a missing one", "No such file or directory",
         [](FileSystem& f, const std::string& r) {
             return Outcome(f.MakeDirectory(r + "/none/d"));
         }},
        {"a file", "ok",
         [](FileSystem& f, const std::string& r) { return WriteFile(f, r + "/d", "file", "abc"); }},
        {"a directory in a file", "Not a directory",
         [](FileSystem& f, const std::string& r) {
             return Outcome(f.MakeDirectory(r + "/d/file/d"));
         }},
        {"links", "ok ok ok ok",
         [](FileSystem& f, const std::string& r) {
             // The target comes first and is stored as text, to be resolved from the link's own
             // directory: "file" means d/file, "loop" leads back to itself, and "." leads to d.
             // Nothing requires the target to exist.
             return Words({Outcome(f.MakeSymbolicLink("file", r + "/d/link")),
                           Outcome(f.MakeSymbolicLink("nowhere", r + "/d/dangling")),
                           Outcome(f.MakeSymbolicLink("loop", r + "/d/loop")),
                           Outcome(f.MakeSymbolicLink(".", r + "/d/here"))});
         }},
        {"a link over an entry", "File exists",
         [](FileSystem& f, const std::string& r) {
             // Refused even though the link already holds this very target.
             return Outcome(f.MakeSymbolicLink("file", r + "/d/link"));
         }},
        {"a directory over a dangling link", "File exists",
         [](FileSystem& f, const std::string& r) {
             // The link's name is taken although nothing lies behind it; creating a directory does
             // not follow the link to make "nowhere".
             return Outcome(f.MakeDirectory(r + "/d/dangling"));
         }},

        {"status of a file", "file of 3 / entry",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/file"); }},
        {"status of a link to it", "file of 3 / link",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/link"); }},
        {"status of a dangling link", "missing / link",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/dangling"); }},
        {"status of a link to itself", "Too many levels of symbolic links / link",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/loop"); }},
        {"status of a missing entry", "missing / missing",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/none"); }},
        {"status in a missing directory", "missing / missing",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/none/file"); }},
        {"status in a file", "Not a directory / missing",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/file/file"); }},
        {"status of a file with a trailing slash", "Not a directory / missing",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/file/"); }},
        {"status of a directory with a trailing slash", "directory / entry",
         [](FileSystem& f, const std::string& r) { return Statuses(f, r + "/d/"); }},
        // ".." climbs from where the link led, not from its spelling.
        {"status past a link and ..", "file of 3 / entry",
         [](FileSystem& f, const std::string& r) {
             // "here" leads to d, "." stays there, ".." climbs to the root, and d/file is then
             // found. Cancelling "here/.." as text would leave d/d/file, which does not exist.
             return Statuses(f, r + "/d/here/./../d/file");
         }},

        {"reading through a link", "\"abc\"",
         [](FileSystem& f, const std::string& r) { return ReadFile(f, r + "/d/link"); }},
        {"reading a directory", "Is a directory",
         [](FileSystem& f, const std::string& r) { return ReadFile(f, r + "/d"); }},
        {"reading a dangling link", "No such file or directory",
         [](FileSystem& f, const std::string& r) { return ReadFile(f, r + "/d/dangling"); }},

        {"replacing a file that exists", "ok \"xyz\" dangling file here link loop",
         [](FileSystem& f, const std::string& r) {
             // The listing shows that the temporary's name is gone after the rename. The new
             // contents are again three bytes long, which the later status of "file of 3" relies
             // on.
             return Words({WriteFile(f, r + "/d", "file", "xyz"), ReadFile(f, r + "/d/file"),
                           List(f, r + "/d")});
         }},
        {"replacing from a missing file", "No such file or directory",
         [](FileSystem& f, const std::string& r) {
             // The failure must leave the existing target in place, as later steps still use
             // d/file.
             return Outcome(f.Replace(r + "/d/none", r + "/d/file"));
         }},
        {"replacing a directory by a file", "Is a directory",
         [](FileSystem& f, const std::string& r) {
             // The refused source keeps its name too, and is looked at again below.
             return Outcome(f.Replace(r + "/d/file", r + "/e"));
         }},
        {"removing a directory", "Is a directory",
         [](FileSystem& f, const std::string& r) { return Outcome(f.Remove(r + "/d")); }},
        {"removing a link, not its file", "ok missing / missing file of 3 / entry",
         [](FileSystem& f, const std::string& r) {
             // The second answer shows the name gone even as a link, the third that the file it
             // led to is untouched.
             return Words({Outcome(f.Remove(r + "/d/link")), Statuses(f, r + "/d/link"),
                           Statuses(f, r + "/d/file")});
         }},

        {"listing a file", "Not a directory",
         [](FileSystem& f, const std::string& r) { return List(f, r + "/d/file"); }},
        {"listing a missing directory", "No such file or directory",
         [](FileSystem& f, const std::string& r) { return List(f, r + "/none"); }},
        {"locking a file", "Not a directory",
         [](FileSystem& f, const std::string& r) {
             // The lock is refused, so there is no handle to close.
             FileHandle lock;
             return Outcome(f.LockDirectory(r + "/d/file", lock));
         }},
        {"a temporary in a missing directory", "No such file or directory",
         [](FileSystem& f, const std::string& r) {
             // The pattern is a valid one, so the refusal comes from the directory.
             return Temporary(f, r + "/none", "tmp-XXXXXX");
         }},
        {"a temporary in a file", "Not a directory",
         [](FileSystem& f, const std::string& r) {
             return Temporary(f, r + "/d/file", "tmp-XXXXXX");
         }},
        {"a temporary without XXXXXX", "Invalid argument",
         [](FileSystem& f, const std::string& r) { return Temporary(f, r + "/d", "tmp-XXXXX"); }},
    };
    return steps;
}

TEST(MemoryFileSystem, AnswersAsTheHostDoes) {
    testing_support::TempDir host;
    testing_support::MemoryFileSystem memory;
    // Gives the memory tree the same starting point as the host's fresh directory, so the steps
    // can use one root for both.
    memory.AddDirectory(host.Path());
    // A failed expectation does not stop the loop. Since later steps build on earlier ones, one
    // failure can bring on others, and the first reported is the one to look at.
    for (const Step& step : Steps()) {
        EXPECT_EQ(step.run(platform::HostFileSystem(), host.Path()), step.expected)
            << "host: " << step.what;
        EXPECT_EQ(step.run(memory, host.Path()), step.expected) << "memory: " << step.what;
    }
    // Handles are counted over the whole script, so a helper that forgot a close, or a refused
    // open that was counted, would show here.
    EXPECT_EQ(memory.OpenHandles(), 0);
}

TEST(MemoryFileSystem, TemporariesGetUniqueNamesAndTheirPermissions) {
    struct Case {
        const char* what;
        // No value stands for a new file, for which CreateTemporary gets a null pointer instead of
        // permissions.
        std::optional<std::uint32_t> kept;
        std::uint32_t mask;
        // A new file gets 0666 without the mask's bits: 022 leaves 0644 and 077 leaves 0600. Kept
        // permissions lose everything above 0777, so 07755 becomes 0755.
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"a new file", std::nullopt, 022, 0644},
        {"a new file under a tighter mask", std::nullopt, 077, 0600},
        {"the replaced file's, without set-id and sticky bits", 07755, 022, 0755},
    };
    for (const Case& c : cases) {
        testing_support::MemoryFileSystem memory;
        memory.AddDirectory("/out");
        memory.SetCreationMask(c.mask);
        // The 0 is only a filler for the case without kept permissions, where the address is not
        // passed on.
        const platform::Permissions kept{c.kept.value_or(0)};
        // The three files are left in place, so each new name has to avoid those before it.
        std::set<std::string> paths;
        for (int i = 0; i < 3; ++i) {
            FileHandle file;
            std::string path;
            ASSERT_FALSE(
                memory.CreateTemporary("/out", ".t-XXXXXX", c.kept ? &kept : nullptr, file, path)
                    .Failed())
                << c.what;
            // "/out/.t-" is 8 characters long; the six that take the place of XXXXXX bring the
            // path to 14.
            EXPECT_EQ(path.substr(0, 8), "/out/.t-") << c.what;
            EXPECT_EQ(path.size(), 14u) << c.what;
            EXPECT_EQ(memory.PermissionsOf(path), c.expected) << c.what;
            paths.insert(path);
            memory.Close(file);
        }
        EXPECT_EQ(paths.size(), 3u) << c.what;
    }
}

TEST(MemoryFileSystem, RelativePathsStartAtTheCurrentDirectory) {
    testing_support::MemoryFileSystem memory;
    memory.AddDirectory("/d");
    FileHandle file;
    std::string path;
    // An empty directory means the current one, which is the root until it is set. The path comes
    // back relative, so the test puts the directory in front before asking for it.
    ASSERT_FALSE(memory.CreateTemporary("", "t-XXXXXX", nullptr, file, path).Failed());
    memory.Close(file);
    EXPECT_TRUE(memory.Exists("/" + path));

    memory.SetCurrentDirectory("/d");
    ASSERT_FALSE(memory.CreateTemporary("", "t-XXXXXX", nullptr, file, path).Failed());
    memory.Close(file);
    EXPECT_TRUE(memory.Exists("/d/" + path));
    std::vector<std::string> names;
    ASSERT_FALSE(memory.ListDirectory("", names).Failed());
    // Only the second temporary is listed; the first stayed in the root when the current directory
    // changed.
    EXPECT_EQ(names, std::vector<std::string>{path});
}

TEST(MemoryFileSystem, CountsHandlesAndLocksUntilClosed) {
    testing_support::MemoryFileSystem memory;
    // The directory /d is never added by itself; adding the file brings it into being.
    memory.AddFile("/d/file", "abc");
    FileHandle written;
    FileHandle reading;
    FileHandle lock;
    FileHandle refused;
    std::string path;
    ASSERT_FALSE(memory.CreateTemporary("/d", "t-XXXXXX", nullptr, written, path).Failed());
    ASSERT_FALSE(memory.OpenForReading("/d/file", reading).Failed());
    // The roundabout spelling must be reduced to the directory it names: the lock is listed below
    // as "/d".
    ASSERT_FALSE(memory.LockDirectory("/d/../d/", lock).Failed());
    EXPECT_TRUE(memory.OpenForReading("/d", refused).Is(platform::FileError::IsDirectory));
    EXPECT_FALSE(refused.IsOpen());
    // The temporary, the file being read and the lock count; the refused open does not.
    EXPECT_EQ(memory.OpenHandles(), 3);
    EXPECT_EQ(memory.HeldLocks(), std::vector<std::string>{"/d"});

    // Closing its handle is what releases a lock.
    EXPECT_FALSE(memory.Close(lock).Failed());
    EXPECT_TRUE(memory.HeldLocks().empty());
    EXPECT_FALSE(memory.Close(reading).Failed());
    EXPECT_FALSE(memory.Close(written).Failed());
    EXPECT_EQ(memory.OpenHandles(), 0);
    // A closed handle is refused for writing and for a second close, so a double close in the code
    // under test is reported as a failure.
    EXPECT_TRUE(memory.Write(written, "x", 1).Is(platform::FileError::Other));
    EXPECT_TRUE(memory.Close(written).Is(platform::FileError::Other));
}

}  // namespace
