// The files that make the desktop know the program: the MIME type of project
// files, the desktop entry and the AppStream metadata, each checked by the
// desktop's own tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The full path of a program on PATH, or "".
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH becomes an empty stream: the loop never runs and the result is "", as for a
    // program that is not found.
    std::istringstream directories(path ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::string candidate = directory + "/" + name;
        // An empty PATH entry, as in "/bin::/usr/bin", is skipped; otherwise the candidate would
        // be "/" + name, a file in the root directory.
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end adds no empty line: "a\nb\n" gives two entries, so the count can be
    // compared with the number of files asked about.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(DesktopFiles, TheMimeTypeKnowsAProjectFileByItsFirstLineAlone) {
    const std::string update = FindProgram("update-mime-database");
    if (update.empty())
        GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
    // The distribution's types beside ours, as on a desktop.
    TempDir data;
    // The tool is given the "mime" directory and reads the package files from "packages" below it,
    // so these must be in place before it runs.
    const std::string packages = data / "mime/packages";
    std::filesystem::create_directories(packages);
    const std::string system = "/usr/share/mime/packages/freedesktop.org.xml";
    // Without the distribution's file the test still runs, with our type alone.
    if (PathExists(system))
        WriteBytes(packages + "/freedesktop.org.xml", ReadBytes(system));
    WriteBytes(packages + "/morvalen.xml", ReadBytes(MORVALEN_SOURCE_DIR "/app/morvalen-mime.xml"));
    // Without a sync of every file written, which only slows the test down.
    const std::vector<std::string> environment = {"XDG_DATA_DIRS=" + data.Path(),
                                                  "XDG_DATA_HOME=" + (data / "none"),
                                                  "PKGSYSTEM_ENABLE_FSYNC=0"};
    // XDG_DATA_HOME names a directory that is never made, so types installed for the user running
    // the test cannot change the answer.
    const auto updated = RunProgram({update, data / "mime"}, environment);
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    // A warning fails the test too, even when the tool exits with 0.
    EXPECT_EQ(updated.err, "");

    const std::string project = "application/x-morvalen-project";
    struct Case {
        const char* name;
        std::string bytes;
        bool isProject;
    };
    // The negative cases pin the rule from each side: the extension alone is not enough
    // (daemon.pid), nor is a shared beginning ("[General" in "[Generalities]"), nor the header one
    // byte further on.
    const Case cases[] = {
        {"Chat.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"), true},
        {"lf-only.pid", "[General]\nServer=A\n", true},
        {"only-the-header.pid", "[General]\n", true},
        {"no-extension", "[General]\r\nServer=A\r\n", true},
        {"daemon.pid", "4242\n", false},
        {"empty.pid", "", false},
        {"longer-header.pid", "[Generalities]\n", false},
        {"later-header.pid", "\n[General]\n", false},
    };
    // One run answers for all the files, and line i of its output is matched with cases[i], so the
    // arguments must keep the order of the table.
    std::vector<std::string> argv = {MORVALEN_MIME_TYPE};
    for (const Case& c : cases) {
        WriteBytes(data / c.name, c.bytes);
        argv.push_back(data / c.name);
    }
    const auto types = RunProgram(argv, environment);
    ASSERT_EQ(types.exitCode, 0) << types.err;
    const std::vector<std::string> lines = Lines(types.out);
    // This must stop the test, since the loop below uses the line's index in cases.
    ASSERT_EQ(lines.size(), std::size(cases)) << types.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A file that is no project may get whatever other type the database finds.
        EXPECT_EQ(lines[i] == project, cases[i].isProject) << lines[i];
    }
}

TEST(DesktopFiles, TheDesktopEntryAndTheMetadataValidate) {
    // The metadata under its installed name, which must match its component id.
    TempDir dir;
    const std::string metainfo = dir / "invalid.morvalen.Morvalen.metainfo.xml";
    WriteBytes(metainfo, ReadBytes(MORVALEN_SOURCE_DIR "/app/morvalen.metainfo.xml"));
    struct Case {
        const char* tool;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"desktop-file-validate", {MORVALEN_SOURCE_DIR "/app/morvalen.desktop"}},
        {"appstreamcli", {"validate", "--no-net", "--no-color", metainfo}},
    };
    // A tool that is not installed is noted here and the other one still runs; with both absent
    // this ends as "desktop-file-validate, appstreamcli".
    std::string missing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string tool = FindProgram(c.tool);
        if (tool.empty()) {
            missing += std::string(missing.empty() ? "" : ", ") + c.tool;
            continue;
        }
        std::vector<std::string> argv = {tool};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto result = RunProgram(argv);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }
    // Skipping comes last so that each installed tool has had its say; a failure recorded in the
    // loop still makes the test fail.
    if (!missing.empty())
        GTEST_SKIP() << "not installed: " << missing;
}
