// Whole morvalen-gen processes timed against the limit program
// (bench/Limit.cpp) in back-to-back pairs, on the disk of the build and on a
// memory file system; every output checked byte for byte against the
// reference that the limit maps.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/Bench.h"
#include "generator/GenerationRun.h"
#include "platform/output/Format.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RunContext.h"

namespace bench {

namespace {

// A small run is over in milliseconds, where one stall of the machine
// moves a pair the most: more pairs there, for a steadier median.
int PairsFor(std::size_t bytes) {
    return bytes < (std::size_t{100} << 20) ? 31 : 11;
}

struct Reference {
    std::string directory;           // the reference copies, and the project file
    std::vector<std::string> files;  // relative to an output directory
    std::string project;             // morvalen-gen's input
    std::size_t bytes = 0;
};

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd < 0 || ::close(fd) != 0 || !ok) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

// The files of n methods and n events, generated in this process with the
// banners' clock at 0 (the children run with SOURCE_DATE_EPOCH=0).
Reference MakeReference(int n) {
    Reference reference;
    reference.directory = platform::Format("%s/whole-%d", ScratchDirectory(), n);
    CWizard model = MakeModel(n, "");
    model.FullPathInclude = "Include";
    model.FullPathSource = "Source";
    model.FullPathInterface = "Interface";
    platform::CMemoryTarget capture;
    GenerateAll(model, platform::CRunContext(capture, platform::HostFileSystem(),
                                             [] { return std::int64_t{0}; }));
    for (const platform::CMemoryTarget::File& file : capture.Files()) {
        std::string relative = file.path;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        WriteFile(reference.directory + "/ref/" + relative, file.bytes);
        reference.files.push_back(relative);
        reference.bytes += file.bytes.size();
    }
    reference.project = reference.directory + "/input.pid";
    WriteFile(reference.project, capture.Files().front().bytes);
    return reference;
}

// True when every file under output holds the reference's bytes.
bool SameAsReference(const Reference& reference, const std::string& output) {
    for (const std::string& file : reference.files) {
        const std::string paths[2] = {reference.directory + "/ref/" + file, output + "/" + file};
        std::string bytes[2];
        for (int i = 0; i < 2; ++i) {
            int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st;
            if (fd < 0 || ::fstat(fd, &st) != 0) {
                if (fd >= 0)
                    ::close(fd);
                std::fprintf(stderr, "bench: %s is missing\n", paths[i].c_str());
                return false;
            }
            bytes[i].resize(static_cast<std::size_t>(st.st_size));
            std::size_t done = 0;
            while (done < bytes[i].size()) {
                ssize_t got = ::read(fd, bytes[i].data() + done, bytes[i].size() - done);
                if (got <= 0)
                    break;
                done += static_cast<std::size_t>(got);
            }
            ::close(fd);
        }
        if (bytes[0] != bytes[1]) {
            std::fprintf(stderr, "bench: %s differs from the reference\n", paths[1].c_str());
            return false;
        }
    }
    return true;
}

double Seconds(const std::vector<std::string>& argv, const std::string& directory, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = RunChild(argv, directory).ok && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Pairs {
    bool ok = true;
    bool rewritten = false;      // an up-to-date run replaced a file
    std::vector<double> ratios;  // sorted
    double generated = 0;        // median seconds of each side
    double limit = 0;

    double Median() const { return ratios.empty() ? -1 : ratios[ratios.size() / 2]; }
};

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One pair: the generator in directory and the limit, which of the two first
// alternating with the pair's number; their seconds.
std::pair<double, double> TimePair(int pair, const std::vector<std::string>& generator,
                                   const std::string& directory,
                                   const std::vector<std::string>& limit, bool& ok) {
    double g = 0;
    double l = 0;
    if (pair % 2 == 0) {
        g = Seconds(generator, directory, ok);
        l = Seconds(limit, "", ok);
    } else {
        l = Seconds(limit, "", ok);
        g = Seconds(generator, directory, ok);
    }
    return {g, l};
}

// Fresh output directories under base: each pair runs both programs into
// empty directories, which of them first alternating; one unmeasured pair
// comes first.
Pairs MeasureFresh(const Reference& reference, const std::string& base) {
    Pairs pairs;
    std::vector<std::string> limit = {MORVALEN_BENCH_LIMIT, "write", reference.directory + "/ref",
                                      base + "/lim"};
    limit.insert(limit.end(), reference.files.begin(), reference.files.end());
    std::vector<double> generated;
    std::vector<double> limited;
    for (int pair = -1; pair < PairsFor(reference.bytes) && pairs.ok; ++pair) {
        std::filesystem::create_directories(base + "/gen");
        std::filesystem::create_directories(base + "/lim");
        const auto [g, l] =
            TimePair(pair, {MORVALEN_GEN, reference.project}, base + "/gen", limit, pairs.ok);
        pairs.ok = pairs.ok && SameAsReference(reference, base + "/gen") &&
                   SameAsReference(reference, base + "/lim");
        std::filesystem::remove_all(base + "/gen");
        std::filesystem::remove_all(base + "/lim");
        if (pair < 0)
            continue;
        generated.push_back(g);
        limited.push_back(l);
        pairs.ratios.push_back(g / l);
    }
    if (!pairs.ok)
        return pairs;
    std::sort(pairs.ratios.begin(), pairs.ratios.end());
    pairs.generated = MedianOf(generated);
    pairs.limit = MedianOf(limited);
    return pairs;
}

// Which file a path names and when it was last written.
struct FileStamp {
    ino_t inode = 0;
    long long modified = 0;
    bool operator==(const FileStamp&) const = default;
};

std::vector<FileStamp> Stamps(const Reference& reference, const std::string& output) {
    std::vector<FileStamp> stamps;
    for (const std::string& file : reference.files) {
        struct stat st;
        FileStamp stamp;
        if (::stat((output + "/" + file).c_str(), &st) == 0)
            stamp = {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
        stamps.push_back(stamp);
    }
    return stamps;
}

// A set that is already up to date: morvalen-gen over it against reading and
// comparing its nine files ("compare"), or reading them once ("read").
Pairs MeasureUpToDate(const Reference& reference, const std::string& base, const char* mode) {
    Pairs pairs;
    const std::string output = base + "/up";
    std::filesystem::create_directories(output);
    std::vector<std::string> limit = {MORVALEN_BENCH_LIMIT, mode, reference.directory + "/ref",
                                      output};
    limit.insert(limit.end(), reference.files.begin(), reference.files.end());
    std::vector<double> generated;
    std::vector<double> limited;
    Seconds({MORVALEN_GEN, reference.project}, output, pairs.ok);
    const std::vector<FileStamp> before = Stamps(reference, output);
    for (int pair = -1; pair < PairsFor(reference.bytes) && pairs.ok; ++pair) {
        const auto [g, l] =
            TimePair(pair, {MORVALEN_GEN, reference.project}, output, limit, pairs.ok);
        if (pair < 0)
            continue;
        generated.push_back(g);
        limited.push_back(l);
        pairs.ratios.push_back(g / l);
    }
    pairs.ok = pairs.ok && SameAsReference(reference, output);
    pairs.rewritten = Stamps(reference, output) != before;
    std::filesystem::remove_all(output);
    if (!pairs.ok)
        return pairs;
    std::sort(pairs.ratios.begin(), pairs.ratios.end());
    pairs.generated = MedianOf(generated);
    pairs.limit = MedianOf(limited);
    return pairs;
}

// Removed at exit too, should the benchmark end early.
std::string& MemoryDirectoryMade() {
    static std::string directory;
    return directory;
}

void RemoveMemoryDirectory() {
    std::error_code ignored;
    if (!MemoryDirectoryMade().empty())
        std::filesystem::remove_all(MemoryDirectoryMade(), ignored);
    MemoryDirectoryMade().clear();
}

// A directory of this run on a memory file system, or "" with the reason.
std::string MemoryDirectory(std::string& reason) {
    struct statfs fs;
    if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC) {
        reason = "/dev/shm is not a memory file system";
        return "";
    }
    std::string pattern = "/dev/shm/morvalen-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        reason = platform::Format("cannot make a directory in /dev/shm: %s", std::strerror(errno));
        return "";
    }
    MemoryDirectoryMade() = pattern;
    std::atexit(RemoveMemoryDirectory);
    return pattern;
}

Goal PairGoal(const std::string& what, double limit, const Pairs& pairs) {
    Goal goal{what, -1, limit, "a run failed or its output differed"};
    if (!pairs.ok)
        return goal;
    goal.ratio = pairs.Median();
    char note[160];
    std::snprintf(note, sizeof note, "median of %d pairs, %.2f-%.2f; %.1f ms against %.1f ms",
                  static_cast<int>(pairs.ratios.size()), pairs.ratios.front(), pairs.ratios.back(),
                  pairs.generated * 1e3, pairs.limit * 1e3);
    goal.note = note;
    if (pairs.rewritten)
        goal.note += "; the runs rewrote files they found up to date";
    return goal;
}

}  // namespace

std::vector<Goal> WholeCommandGoals() {
    std::vector<Goal> goals;
    std::string reason;
    const std::string memory = MemoryDirectory(reason);
    struct Place {
        const char* name;
        std::string base;
    };
    std::vector<Place> places = {{"disk", ScratchDirectory() + "/whole"}};
    if (!memory.empty())
        places.push_back({"memory", memory});
    for (int n : {1000, 10000, 100000}) {
        const Reference reference = MakeReference(n);
        const double fresh = n == 1000 ? 1.5 : 1.2;
        for (const Place& place : places) {
            const std::string base = platform::Format("%s/n%d", place.base, n);
            goals.push_back(
                PairGoal(platform::Format("whole run N=%d, fresh, %s / limit", n, place.name),
                         fresh, MeasureFresh(reference, base)));
            goals.push_back(PairGoal(
                platform::Format("whole run N=%d, up to date, %s / compare", n, place.name), 1.5,
                MeasureUpToDate(reference, base, "compare")));
            goals.push_back(PairGoal(
                platform::Format("whole run N=%d, up to date, %s / read once", n, place.name), 1.2,
                MeasureUpToDate(reference, base, "read")));
            std::filesystem::remove_all(base);
        }
        std::filesystem::remove_all(reference.directory);
    }
    if (memory.empty())
        goals.push_back({"whole runs on a memory file system", -1, 0, reason, true});
    else
        RemoveMemoryDirectory();
    return goals;
}

}  // namespace bench
