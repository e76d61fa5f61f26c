// morvalen-gen: generates a project's files from its project file, without
// the desktop program.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/NameCheck.h"
#include "generator/Conventions.h"
#include "model/Wizard.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Messages.h"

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

// Whether the file on disk is up to date. Like build tools want it, the
// banner's date and time do not count unless they are reproducible.
bool UpToDate(const CGeneratedFile& file, bool compareDates) {
    // The banner, if any, lies within the first piece.
    const std::vector<std::string_view> pieces = file.PieceViews();
    std::string_view bytes = pieces.empty() ? std::string_view() : pieces.front();
    std::size_t ignoreBegin = 0;
    std::size_t ignoreEnd = 0;
    constexpr std::string_view kDateLine = "//  Date (dd-mm-yyyy):  ";
    constexpr int kBannerLines = 5;
    std::size_t line = 0;
    for (int n = 0; !compareDates && n < kBannerLines && line < bytes.size(); ++n) {
        std::size_t end = bytes.find('\n', line);
        if (end == std::string_view::npos)
            break;
        if (bytes.substr(line).starts_with(kDateLine)) {
            ignoreBegin = line + kDateLine.size();
            ignoreEnd = end;
            break;
        }
        line = end + 1;
    }
    return platform::FileHoldsBytes(file.Path(), pieces, ignoreBegin, ignoreEnd);
}

// Delivers files to disk, leaving those that are already up to date alone.
class CUpdateTarget : public COutputTarget {
  public:
    explicit CUpdateTarget(bool compareDates) : m_compareDates(compareDates) {}
    void Deliver(const CGeneratedFile& file) override {
        if (!UpToDate(file, m_compareDates))
            m_disk.Deliver(file);
    }
    int Failures() const { return m_disk.Failures(); }

  private:
    bool m_compareDates;
    CDiskTarget m_disk;
};

// Writes nothing; remembers each file that is not up to date.
class CCheckTarget : public COutputTarget {
  public:
    explicit CCheckTarget(bool compareDates) : m_compareDates(compareDates) {}
    void Deliver(const CGeneratedFile& file) override {
        if (!UpToDate(file, m_compareDates))
            m_outOfDate.push_back(file.Path());
    }
    const std::vector<std::string>& OutOfDate() const { return m_outOfDate; }

  private:
    bool m_compareDates;
    std::vector<std::string> m_outOfDate;
};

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

}  // namespace

int main(int argc, char** argv) {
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

    CWizard wizard;
    wizard.Reset();
    if (!wizard.ReadProjectFile(options.project))
        return kBadUsage;
    if (wizard.Server.empty()) {
        PrintError("Error: Server name is empty!");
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

    if (options.check) {
        CCheckTarget check(reproducible);
        SetOutputTarget(&check);
        wizard.GenerateAll();
        SetOutputTarget(nullptr);
        for (const std::string& path : check.OutOfDate())
            PrintLine(platform::Format("%s is not up to date", path));
        return check.OutOfDate().empty() ? kDone : kFailed;
    }

    CUpdateTarget update(reproducible);
    SetOutputTarget(&update);
    wizard.GenerateAll();
    SetOutputTarget(nullptr);
    for (const std::string& path : outputs)
        PrintLine(path);
    return update.Failures() == 0 ? kDone : kFailed;
}
