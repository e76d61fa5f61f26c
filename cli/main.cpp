// morvalen-gen: generates a project's files from its project file, without
// the desktop program.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/NameCheck.h"
#include "generator/OutputFiles.h"
#include "model/Wizard.h"
#include "platform/Clock.h"
#include "platform/DiskTarget.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Scoped.h"

namespace {

constexpr const char* kUsage =
    "Usage: morvalen-gen [--list | --check] [--strict] PROJECT.pid\n"
    "       morvalen-gen --help | --version\n"
    "\n"
    "Generates the files of the project described by PROJECT.pid and prints\n"
    "their paths. Files whose content would not change are left untouched.\n"
    "\n"
    "  --list     print the nine output paths, write nothing\n"
    "  --check    write nothing; name each output file that is not up to date\n"
    "             and exit 1 if there is one\n"
    "  --strict   treat the warnings about names as errors\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "SOURCE_DATE_EPOCH (seconds since 1970, UTC), when set, is the time written\n"
    "into the banners. Exit status: 0 done, 1 a file could not be written or a\n"
    "check failed, 2 bad usage or a project that cannot be read.\n";

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

struct Options {
    bool list = false;
    bool check = false;
    bool strict = false;
    std::string project;
};

void PrintLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void PrintError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

int BadUsage(const std::string& message) {
    PrintError(message);
    std::fputs(kUsage, stderr);
    return kBadUsage;
}

bool ParseOptions(int argc, char** argv, Options& options, int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            exitCode = kDone;
            return false;
        }
        if (arg == "--version") {
            PrintLine("morvalen-gen " MORVALEN_VERSION);
            exitCode = kDone;
            return false;
        }
        if (arg == "--list")
            options.list = true;
        else if (arg == "--check")
            options.check = true;
        else if (arg == "--strict")
            options.strict = true;
        else if (arg == "--" && i + 1 == argc - 1 && options.project.empty())
            options.project = argv[++i];
        else if (arg.starts_with("-") && arg != "-")
            return exitCode = BadUsage(platform::Format("Error: unknown option %s", arg)), false;
        else if (!options.project.empty())
            return exitCode = BadUsage("Error: only one project file can be given"), false;
        else
            options.project = std::string(arg);
    }
    if (options.project.empty())
        return exitCode = BadUsage("Error: no project file given"), false;
    if (options.list && options.check)
        return exitCode = BadUsage("Error: --list and --check exclude each other"), false;
    return true;
}

// Fixes the banner time from SOURCE_DATE_EPOCH; false when it is not a number.
bool ApplySourceDateEpoch(bool& reproducible) {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    reproducible = text != nullptr;
    if (!reproducible)
        return true;
    char* end = nullptr;
    errno = 0;
    long long seconds = std::strtoll(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || seconds < 0)
        return false;
    platform::SetClock([seconds] { return static_cast<std::int64_t>(seconds); });
    return true;
}

int Run(int argc, char** argv, std::string& doing) {
    Options options;
    int exitCode = kDone;
    if (!ParseOptions(argc, argv, options, exitCode))
        return exitCode;
    platform::SetErrorSink(PrintError);

    bool reproducible = false;
    if (!ApplySourceDateEpoch(reproducible)) {
        PrintError("Error: SOURCE_DATE_EPOCH must be a number of seconds since 1970");
        return kBadUsage;
    }

    doing = "reading the project file " + options.project;
    CWizard wizard;
    wizard.Reset();
    if (!wizard.ReadProjectFile(options.project))
        return kBadUsage;
    if (std::string error = ServerNameError(wizard.Server); !error.empty()) {
        PrintError(error);
        return kBadUsage;
    }

    std::vector<std::string> problems = CheckNames(wizard);
    for (const std::string& problem : problems)
        PrintError((options.strict ? "Error: " : "Warning: ") + problem);
    if (options.strict && !problems.empty())
        return kFailed;

    std::vector<std::string> outputs = wizard.OutputFileList(wizard.ProjectFilePath());
    if (options.list) {
        for (const std::string& path : outputs)
            PrintLine(path);
        return kDone;
    }

    // Like build tools want it, the banner's date and time do not count as a
    // change unless they are reproducible.
    platform::DiskOptions disk;
    disk.mode = options.check ? platform::DiskOptions::Mode::Check
                              : platform::DiskOptions::Mode::WriteChanged;
    disk.clockBytesCount = reproducible;
    platform::CDiskTarget target(disk);
    doing = "generating the files of " + options.project;
    {
        platform::Scoped<platform::SetOutputTarget> installed(&target);
        wizard.GenerateAll();
    }
    if (options.check) {
        for (const std::string& path : target.OutOfDate())
            PrintLine(platform::Format("%s is not up to date", path));
        return target.OutOfDate().empty() ? kDone : kFailed;
    }
    for (const std::string& path : outputs)
        PrintLine(path);
    return target.Failures() == 0 ? kDone : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    // Running out of memory unwinds the run, which drops the file being
    // written and frees the model; what is left is one line to say so.
    std::string doing = "starting";
    try {
        return Run(argc, argv, doing);
    } catch (const std::bad_alloc&) {
        PrintError("Error: out of memory while " + doing);
        return kBadUsage;
    }
}
