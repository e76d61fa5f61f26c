// morvalen-gen: generates a project's files from its project file, without
// the desktop program.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/NameCheck.h"
#include "generator/GenerationRun.h"
#include "generator/OutputFiles.h"
#include "model/ProjectFile.h"
#include "model/Wizard.h"
#include "platform/host/Clock.h"
#include "platform/host/Console.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/Process.h"
#include "platform/output/DiskTarget.h"
#include "platform/output/Format.h"
#include "platform/output/HelperThreads.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"

namespace {

constexpr const char* kUsage =
    "Usage: morvalen-gen [OPTION]... PROJECT.pid\n"
    "\n"
    "Generates the files of the project described by PROJECT.pid and prints\n"
    "their paths. Files whose content would not change are left untouched.\n"
    "PROJECT.pid may be a pipe; \"-\" reads the project from standard input,\n"
    "which messages call <stdin>. Options may stand before or after the project\n"
    "file; \"--\" ends them.\n"
    "\n"
    "      --list             print the nine output paths, write nothing\n"
    "      --check            write nothing; name each output file that is not up\n"
    "                         to date and exit 1 if there is one\n"
    "      --host-paths       print the paths as this host opens them (its own\n"
    "                         separators, the names on disk after the run), one a\n"
    "                         line\n"
    "      --output-root DIR  take the relative directories of the project from\n"
    "                         DIR, which must exist, instead of the current one\n"
    "      --wait SECONDS     wait at most this long for an output directory that\n"
    "                         another run holds (default 60; 0: not at all)\n"
    "      --strict           treat the warnings about names and about lines of the\n"
    "                         project file as errors\n"
    "  -q, --quiet            print nothing on success\n"
    "  -h, --help             show this text\n"
    "  -V, --version          show the version\n"
    "\n"
    "Lines of the project file that are ignored are named on standard error as\n"
    "FILE:LINE: warning: TEXT. When the project file is itself the project file\n"
    "that the run writes, and holds such lines, it is kept as it is (one warning\n"
    "names the first of them) and the other files are written.\n"
    "\n"
    "SOURCE_DATE_EPOCH (seconds since 1970, UTC), when set, is the time written\n"
    "into the banners. Exit status: 0 done; 1 a file could not be written, a\n"
    "check failed, or --strict found something about names; 2 bad usage, a\n"
    "project that cannot be read, an error about its lines, or a directory that\n"
    "another run held past --wait.\n";

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

struct Options {
    bool list = false;
    bool check = false;
    bool strict = false;
    bool quiet = false;
    bool hostPaths = false;
    std::string outputRoot;  // a host path; relative directory fields are taken from it
    int waitSeconds = 60;
    std::string project;
};

void PrintLine(std::string_view text) {
    platform::PrintLine(text);
}

void PrintError(std::string_view text) {
    platform::PrintErrorLine(text);
}

// Standard output is checked once everything is printed: lost output is an error.
int Finish(int exitCode) {
    std::string reason = platform::FinishStandardOutput();
    if (reason.empty())
        return exitCode;
    PrintError("Error: standard output: " + reason);
    return kBadUsage;
}

int BadUsage(const std::string& message) {
    PrintError(message);
    PrintError("Try 'morvalen-gen --help'.");
    return kBadUsage;
}

// Prints what a read passes over as compilers print warnings; with --strict each is an error.
class CLint : public CProjectFileListener {
  public:
    CLint(std::string path, bool strict) : m_path(std::move(path)), m_strict(strict) {}
    void Ignored(int line, const std::string& what) override {
        ++m_count;
        PrintError(
            platform::Format("%s:%d: %s: %s", m_path, line, m_strict ? "error" : "warning", what));
    }
    void Unreadable(const std::string& message, const std::string& reason) override {
        PrintError(message + ": " + reason);
    }
    bool Failed() const { return m_strict && m_count > 0; }

  private:
    std::string m_path;
    bool m_strict;
    int m_count = 0;
};

enum class Parsed { Run, Help, Version, BadUsage };

Parsed ParseOptions(int argc, char** argv, Options& options) {
    auto bad = [](const std::string& message) {
        BadUsage(message);
        return Parsed::BadUsage;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool isOption = !optionsEnded && arg.starts_with("-") && arg != "-";
        if (!isOption) {
            // Wherever it stands: an empty name would otherwise give way to the next one.
            if (arg.empty())
                return bad("Error: the project file name is empty");
            if (!options.project.empty())
                return bad("Error: only one project file can be given");
            options.project = std::string(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            return Parsed::Help;
        } else if (arg == "-V" || arg == "--version") {
            return Parsed::Version;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--host-paths") {
            options.hostPaths = true;
        } else if (arg == "--wait" || arg.starts_with("--wait=")) {
            if (arg == "--wait" && i + 1 == argc)
                return bad("Error: --wait needs a number of seconds");
            const std::string seconds =
                arg == "--wait" ? std::string(argv[++i]) : std::string(arg.substr(7));
            // Digits only, up to a day: a longer wait is a stall, not a plan.
            if (seconds.empty() || seconds.size() > 5 ||
                seconds.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(seconds) > 86400)
                return bad("Error: --wait needs a number of seconds from 0 to 86400");
            options.waitSeconds = std::stoi(seconds);
        } else if (arg == "--output-root" || arg.starts_with("--output-root=")) {
            if (arg == "--output-root" && i + 1 == argc)
                return bad("Error: --output-root needs a directory");
            options.outputRoot = arg == "--output-root"
                                     ? std::string(argv[++i])
                                     : std::string(arg.substr(arg.find('=') + 1));
            if (options.outputRoot.empty())
                return bad("Error: --output-root needs a directory");
        } else {
            return bad(platform::Format("Error: unknown option %s", arg));
        }
    }
    if (options.project.empty())
        return bad("Error: no project file given");
    if (options.list && options.check)
        return bad("Error: --list and --check exclude each other");
    return Parsed::Run;
}

// Freeing a large model item by item took longer than the rest of a small
// run: a run that ends as it should leaves the model to the end of the
// process. One that unwinds (out of memory) frees it, for what comes next.
class CModelKeptToTheEnd {
  public:
    CModelKeptToTheEnd() : m_model(std::make_unique<CWizard>()) {}
    ~CModelKeptToTheEnd() {
        if (std::uncaught_exceptions() == 0)
            delete std::exchange(Kept(), m_model.release());
    }
    CModelKeptToTheEnd(const CModelKeptToTheEnd&) = delete;
    CModelKeptToTheEnd& operator=(const CModelKeptToTheEnd&) = delete;

    CWizard& Model() { return *m_model; }

  private:
    static CWizard*& Kept() {
        static CWizard* kept = nullptr;
        return kept;
    }

    std::unique_ptr<CWizard> m_model;
};

// The name check, on a helper thread when asked to run beside what follows
// (or here, when no thread is to be had). Problems waits for it.
class CNameCheckBeside {
  public:
    CNameCheckBeside(const CWizard& wizard, bool beside) : m_wizard(wizard) {
        m_beside = beside && m_helper.Start([this] { Check(); });
        if (!m_beside)
            Check();
    }
    CNameCheckBeside(const CNameCheckBeside&) = delete;
    CNameCheckBeside& operator=(const CNameCheckBeside&) = delete;

    bool Beside() const { return m_beside; }
    const std::vector<std::string>& Problems() {
        m_helper.Wait();
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return m_problems;
    }

  private:
    void Check() {
        try {
            m_problems = CheckNames(m_wizard);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    const CWizard& m_wizard;
    std::vector<std::string> m_problems;
    std::exception_ptr m_failure;
    bool m_beside = false;
    // Last: the check ends before what it fills goes.
    platform::CHelperGroup m_helper;
};

// What messages call standard input when it holds the project.
constexpr const char* kStandardInputName = "<stdin>";

// Whether the project was read from the very file that the run writes as its
// project file, however the two paths are spelled.
bool IsOwnProjectFile(platform::FileSystem& files, const CProjectFileRead& read,
                      const std::string& projectFilePath, const std::string& root) {
    if (!read.regularFile)
        return false;
    platform::FileStatus output;
    return !files.Status(platform::HostPath(files, projectFilePath, root), output).Failed() &&
           output.regular && output.identity == read.identity;
}

// The banner time fixed by SOURCE_DATE_EPOCH; false when it is not a number.
bool SourceDateEpoch(platform::ClockSource& clock, bool& reproducible) {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    reproducible = text != nullptr;
    if (!reproducible)
        return true;
    // Digits only: strtoll would also take leading blanks and a sign. The
    // banner shows four digits of year, so the time ends with 9999.
    constexpr long long kLastSecondOf9999 = 253402300799;
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    long long seconds = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno != 0 || seconds > kLastSecondOf9999)
        return false;
    clock = [seconds] { return static_cast<std::int64_t>(seconds); };
    return true;
}

int Run(const Options& options, std::string& doing) {
    platform::InstallErrorSink(PrintError);
    platform::FileSystem& files = platform::HostFileSystem();

    bool reproducible = false;
    platform::ClockSource clock;
    if (!SourceDateEpoch(clock, reproducible)) {
        PrintError(
            "Error: SOURCE_DATE_EPOCH must be a number of seconds since 1970, up to the end of "
            "9999");
        return kBadUsage;
    }

    if (!options.outputRoot.empty()) {
        platform::FileStatus root;
        platform::Result status = files.Status(options.outputRoot, root);
        if (!status.Failed() && !root.exists)
            status = platform::Result(platform::FileError::NotFound);
        if (!status.Failed() && !root.directory)
            status = platform::Result(platform::FileError::NotDirectory);
        if (status.Failed()) {
            PrintError(
                platform::Format("Error: output root %s: %s", options.outputRoot, status.Reason()));
            return kBadUsage;
        }
    }

    const bool fromStandardInput = options.project == "-";
    const std::string projectName = fromStandardInput ? kStandardInputName : options.project;
    doing = "reading the project file " + projectName;
    CModelKeptToTheEnd model;
    CWizard& wizard = model.Model();
    wizard.Reset();
    CLint lint(projectName, options.strict);
    CProjectFileRead read;
    if (!ReadProjectSource(wizard, {projectName, fromStandardInput}, &lint, read))
        return kBadUsage;
    if (lint.Failed())
        return kBadUsage;
    if (std::string error = ServerNameError(wizard.Server); !error.empty()) {
        PrintError(error);
        return kBadUsage;
    }

    // What the reading freed is not what the writing needs.
    platform::ReturnFreedMemory();
    // Only --strict, --list and --check wait for the name check; otherwise it runs
    // beside the generation, and what it finds is told before the run's errors.
    CNameCheckBeside names(wizard, !options.strict && !options.list && !options.check);
    if (!names.Beside()) {
        for (const std::string& problem : names.Problems())
            PrintError((options.strict ? "Error: " : "Warning: ") + problem);
        if (options.strict && !names.Problems().empty())
            return kFailed;
    }

    const std::vector<std::string> outputs = wizard.OutputFileList(wizard.ProjectFilePath());
    // As this host opens them, when asked: looked up only once the run is over,
    // so that the names are those on disk.
    auto shown = [&options, &files](const std::string& path) {
        return options.hostPaths ? platform::HostPath(files, path, options.outputRoot) : path;
    };
    if (options.list) {
        for (const std::string& path : outputs) {
            if (!options.quiet)
                PrintLine(shown(path));
        }
        return kDone;
    }

    // Like build tools want it, the banner's date and time do not count as a
    // change unless they are reproducible.
    platform::DiskOptions disk;
    disk.mode = options.check ? platform::DiskOptions::Mode::Check
                              : platform::DiskOptions::Mode::WriteChanged;
    disk.clockBytesCount = reproducible;
    disk.root = options.outputRoot;
    disk.lockWait = std::chrono::seconds(options.waitSeconds);
    disk.filesAtOnce = true;
    if (!options.quiet)
        disk.waiting = [](const std::string& text) { PrintError(text); };
    // Writing the project file that was read would drop the lines it ignored.
    const bool keepProjectFile =
        read.firstDroppedLine > 0 &&
        IsOwnProjectFile(files, read, wizard.ProjectFilePath(), options.outputRoot);
    std::vector<std::string> told;  // in the order they are printed after the run
    if (keepProjectFile)
        told.push_back(platform::Format(
            "%s:%d: warning: %s is kept as it is: it is the project file read, and writing it "
            "would drop the lines that were ignored, this one first",
            projectName, read.firstDroppedLine, wizard.ProjectFilePath()));
    std::vector<OutputFileId> written;
    for (const COutputFile& row : OutputFiles()) {
        if (!keepProjectFile || row.id != OutputFileId::ProjectFile)
            written.push_back(row.id);
    }
    platform::CDiskTarget target(disk);
    doing = "generating the files of " + projectName;
    std::vector<std::string> runErrors;
    GenerateFiles(
        wizard, written,
        platform::CRunContext(target, files, clock, [&runErrors](const std::string& text) {
            runErrors.push_back(text);
        }));
    if (names.Beside()) {
        // Only warnings were to come of it: the files are written whatever it found.
        try {
            for (const std::string& problem : names.Problems())
                PrintError("Warning: " + problem);
        } catch (const std::bad_alloc&) {
            PrintError("Warning: out of memory while checking the names; they were not checked");
        }
    }
    for (const std::string& text : told)
        PrintError(text);
    for (const std::string& text : runErrors)
        PrintError(text);
    // Another run held a directory for too long: nothing was written.
    if (target.GaveUpWaiting())
        return kBadUsage;
    if (options.check) {
        for (const std::string& path : target.OutOfDate())
            PrintLine(platform::Format("%s is not up to date", shown(path)));
        return target.OutOfDate().empty() && target.Failures() == 0 ? kDone : kFailed;
    }
    if (!options.quiet) {
        for (const std::string& path : outputs)
            PrintLine(shown(path));
    }
    return target.Failures() == 0 ? kDone : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    platform::GuardStandardStreams();
    platform::KeepFreedMemory();
    Options options;
    switch (ParseOptions(argc, argv, options)) {
        case Parsed::Help:
            platform::PrintFixedText(kUsage);
            return Finish(kDone);
        case Parsed::Version:
            PrintLine("morvalen-gen " MORVALEN_VERSION);
            return Finish(kDone);
        case Parsed::BadUsage:
            return Finish(kBadUsage);
        case Parsed::Run:
            break;
    }
    // Running out of memory unwinds the run, which drops the file being
    // written and frees the model; what is left is one line to say so.
    std::string doing = "starting";
    try {
        return Finish(Run(options, doing));
    } catch (const std::bad_alloc&) {
        PrintError("Error: out of memory while " + doing);
        return Finish(kBadUsage);
    }
}
