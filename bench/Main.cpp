// Measures generation, project-file reading, peak memory and start-up, each
// beside the baseline it is judged against, in one run; then prints the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "bench/Bench.h"
#include "generator/GenerationRun.h"
#include "model/Wizard.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/output/Format.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RunContext.h"

// Times the generators, the project reader and program start-up against plain baselines, measures
// peak memory, and turns the figures into goals whose outcome decides the exit status. main makes
// the scratch directory and sets the environment first, because the cached cases and the child
// processes depend on them, then registers and runs the benchmarks. Times reach Results through
// CRecordingReporter, while ratios taken inside a benchmark go to a second table through
// RecordFigure; CoreGoals reads both. Programs run through RunChild, which also collects their
// standard error for one summary near the end.
extern char** environ;

namespace bench {

namespace {

// Benchmark names such as generate_disk/10000 are built from these sizes, and CoreGoals looks up
// 10000 and 100000 by that text, so dropping either leaves the generate goal not measured.
constexpr int kSizes[] = {10, 1000, 10000, 100000};
constexpr int kMemorySize = 100000;
constexpr int kDiskRepetitions = 5;

std::string& Scratch() {
    static std::string directory;
    return directory;
}

struct OutputFile {
    std::string hostPath;
    std::string bytes;
};

// Takes what the generators hand over and throws it away.
class CDiscardTarget : public platform::COutputTarget {
  public:
    class CDelivery : public platform::COutputDelivery {
      public:
        void MarkClockBytes(std::uint64_t, std::size_t) override {}
        // DoNotOptimize makes the compiler treat the output as used, so the work of producing it
        // stays in the timing. The bytes themselves are not read.
        void Take(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
        // Ownership of the buffer comes in and goes straight back out, so nothing is freed here
        // and the caller can fill the same memory again.
        std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece,
                                          std::size_t size) override {
            Take(std::string_view(piece.get(), size));
            return piece;
        }
        bool Finish() override { return true; }
    };
    class CRun : public platform::COutputRun {
      public:
        std::unique_ptr<platform::COutputDelivery> Open(
            const platform::OutputFileRequest&) override {
            return std::make_unique<CDelivery>();
        }
    };
    std::unique_ptr<platform::COutputRun> BeginRun(const platform::CRunContext&,
                                                   const std::vector<std::string>&) override {
        return std::make_unique<CRun>();
    }
};

// Runs the generators into memory and turns each recorded path into a host path, so that the files
// can be written with plain open calls. The whole output is held at once.
std::vector<OutputFile> Capture(CWizard& wizard) {
    platform::CMemoryTarget capture;
    GenerateAll(wizard, platform::CRunContext(capture));
    std::vector<OutputFile> files;
    for (const platform::CMemoryTarget::File& file : capture.Files())
        files.push_back({platform::HostPath(platform::HostFileSystem(), file.path), file.bytes});
    return files;
}

// One size: a model generating into gen/, and the same bytes for lim/
// (directory names of equal length, so the byte counts match).
struct Case {
    CWizard model;
    std::vector<OutputFile> limitFiles;
    std::size_t bytes = 0;
};

// Builds the case for a size on first request and keeps it for the rest of the run. The benchmarks
// ask for it before their timing loop, so the building is not counted. The map holds unique_ptrs,
// so a returned reference stays valid when other sizes are added.
Case& GetCase(int n) {
    static std::map<int, std::unique_ptr<Case>> cases;
    std::unique_ptr<Case>& slot = cases[n];
    if (slot)
        return *slot;
    slot = std::make_unique<Case>();
    std::string base = platform::Format("%s/n%d", Scratch(), n);
    std::filesystem::create_directories(base + "/gen");
    slot->model = MakeModel(n, base + "/gen");
    CWizard limit = MakeModel(n, base + "/lim");
    slot->limitFiles = Capture(limit);
    // WriteOnce creates files but no directories, so the three that MakeModel names must exist
    // before the first baseline write.
    for (const char* sub : {"Include", "Source", "Interface"})
        std::filesystem::create_directories(base + "/lim/" + sub);
    for (const OutputFile& file : slot->limitFiles)
        slot->bytes += file.bytes.size();
    // The reading benchmarks need the project file before any generation ran.
    slot->model.WriteProjectFile();
    return *slot;
}

// Loops because write may take only part of the data: if it takes 4 of 10 bytes, the next call
// starts at byte 4 with 6 left. A failure ends the whole program with status 2, since a baseline
// written in part would give a false ratio. An empty file is created without any write.
void WriteOnce(const OutputFile& file, bool sync) {
    int fd = ::open(file.hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::perror(file.hostPath.c_str());
        std::exit(2);
    }
    const char* data = file.bytes.data();
    std::size_t left = file.bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            std::perror(file.hostPath.c_str());
            std::exit(2);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (sync)
        ::fdatasync(fd);
    ::close(fd);
}

// The baseline: each of the case's files with one write.
void WriteLimitFiles(const Case& c, bool sync) {
    for (const OutputFile& file : c.limitFiles)
        WriteOnce(file, sync);
}

void GenerateToDisk(benchmark::State& state) {
    Case& c = GetCase(static_cast<int>(state.range(0)));
    for (auto _ : state)
        c.model.GenerateAll();
    state.SetBytesProcessed(static_cast<int64_t>(c.bytes) * state.iterations());
}

void GenerateInMemory(benchmark::State& state) {
    Case& c = GetCase(static_cast<int>(state.range(0)));
    CDiscardTarget discard;
    const platform::CRunContext context(discard);
    for (auto _ : state)
        GenerateAll(c.model, context);
    state.SetBytesProcessed(static_cast<int64_t>(c.bytes) * state.iterations());
}

void WriteLimit(benchmark::State& state, bool sync) {
    Case& c = GetCase(static_cast<int>(state.range(0)));
    for (auto _ : state)
        WriteLimitFiles(c, sync);
    state.SetBytesProcessed(static_cast<int64_t>(c.bytes) * state.iterations());
}

// One read of the project file into a fresh model, as a run starts.
bool ReadProjectOnce(const std::string& path) {
    CWizard wizard;
    wizard.Reset();
    const bool read = wizard.ReadProjectFile(path);
    benchmark::DoNotOptimize(wizard.Methods.GetSize());
    return read;
}

// The baseline: the same file's lines with std::getline.
void GetlineOnce(const std::string& hostPath) {
    std::ifstream in(hostPath);
    std::string line;
    std::size_t count = 0;
    while (std::getline(in, line))
        ++count;
    benchmark::DoNotOptimize(count);
}

void ReadProject(benchmark::State& state) {
    Case& c = GetCase(static_cast<int>(state.range(0)));
    std::string path = c.model.ProjectFilePath();
    for (auto _ : state) {
        if (!ReadProjectOnce(path))
            state.SkipWithError("project file cannot be read");
    }
}

void ReadLines(benchmark::State& state) {
    Case& c = GetCase(static_cast<int>(state.range(0)));
    std::string path = platform::HostPath(platform::HostFileSystem(), c.model.ProjectFilePath());
    for (auto _ : state)
        GetlineOnce(path);
}

// The reading ratios, each taken within one round of the four reads in random
// order and the median of the rounds kept. The machine's speed moved by half
// between runs of a few seconds: two figures taken apart, each the best of its
// own repetitions, came from different speeds and the ratio flapped.
constexpr int kReadRounds = 21;

// Each round times four steps and yields three ratios. The results leave through RecordFigure; the
// time the benchmark itself reports covers all the rounds together and enters no goal.
void ReadRatios(benchmark::State& state) {
    const int sizes[] = {10000, 100000};
    std::string paths[2];
    std::string hostPaths[2];
    for (int i = 0; i < 2; ++i) {
        paths[i] = GetCase(sizes[i]).model.ProjectFilePath();
        hostPaths[i] = platform::HostPath(platform::HostFileSystem(), paths[i]);
    }
    // Each timing at least a few milliseconds: the small file is read more often.
    const int times[] = {8, 1};
    std::vector<double> larger, againstGetline[2];
    // The seed is fixed, so the shuffled orders repeat from one run of the same build to the next.
    std::mt19937 order(7);
    for (auto _ : state) {
        const auto roundsStart = std::chrono::steady_clock::now();
        for (int round = 0; round < kReadRounds; ++round) {
            double seconds[2][2] = {};  // [size][0: the reader, 1: getline]
            int steps[] = {0, 1, 2, 3};
            std::shuffle(std::begin(steps), std::end(steps), order);
            for (int step : steps) {
                // Steps 0 to 3 encode file and reader: step 2 is the 100000 file with the project
                // reader (2 / 2 = 1, 2 % 2 = 0), step 3 the same file with getline.
                const int size = step / 2;
                const bool getline = step % 2 == 1;
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < times[size]; ++i) {
                    if (getline) {
                        GetlineOnce(hostPaths[size]);
                    } else if (!ReadProjectOnce(paths[size])) {
                        // A read that fails at once would make a fine ratio: none is kept.
                        state.SkipWithError("project file cannot be read");
                        return;
                    }
                }
                // Dividing by the repeat count gives seconds per single read, so that 8 reads of
                // the small file compare with 1 of the large one. If the 8 reads take 16 ms, 0.002
                // is stored.
                seconds[size][getline ? 1 : 0] =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count() /
                    times[size];
            }
            larger.push_back(seconds[1][0] / seconds[0][0]);
            for (int size = 0; size < 2; ++size)
                againstGetline[size].push_back(seconds[size][0] / seconds[size][1]);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - roundsStart).count());
    }
    RecordFigure("read_ratio/100000/10000", Median(larger));
    for (int size = 0; size < 2; ++size)
        RecordFigure(platform::Format("read_ratio/%d/getline", sizes[size]),
                     Median(againstGetline[size]));
}

// Times starting, running and reaping one child per iteration, including RunChild's collecting of
// its standard error. A child that cannot start or exits nonzero marks the benchmark as failed;
// the reporter then records no time for that run.
void StartProgram(benchmark::State& state, std::vector<std::string> argv) {
    for (auto _ : state) {
        if (!RunChild(argv).ok) {
            state.SkipWithError(("cannot run " + argv[0]).c_str());
            break;
        }
    }
}

void RegisterCoreBenchmarks() {
    for (int n : kSizes) {
        // Side by side and, for the disk, repeated in random order, the best of
        // each kept: the page cache's write-back of earlier runs then weighs on
        // both alike.
        benchmark::RegisterBenchmark("generate_disk", GenerateToDisk)
            ->Arg(n)
            ->UseRealTime()
            ->Repetitions(kDiskRepetitions);
        benchmark::RegisterBenchmark("write_limit", WriteLimit, false)
            ->Arg(n)
            ->UseRealTime()
            ->Repetitions(kDiskRepetitions);
        benchmark::RegisterBenchmark("write_limit_sync", WriteLimit, true)->Arg(n)->UseRealTime();
        benchmark::RegisterBenchmark("generate_memory", GenerateInMemory)->Arg(n)->UseRealTime();
    }
    for (int n : kSizes) {
        // For the table of figures; the goals take their ratios from read_ratios.
        benchmark::RegisterBenchmark("read_project", ReadProject)->Arg(n)->UseRealTime();
        benchmark::RegisterBenchmark("read_getline", ReadLines)->Arg(n)->UseRealTime();
    }
    // The rounds are looped inside the benchmark, so one iteration already holds all 21. With more
    // iterations the medians would cover more rounds than the note in CoreGoals says.
    benchmark::RegisterBenchmark("read_ratios", ReadRatios)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("start_gen_version", StartProgram,
                                 std::vector<std::string>{MORVALEN_GEN, "--version"})
        ->UseRealTime();
    benchmark::RegisterBenchmark("start_trivial", StartProgram,
                                 std::vector<std::string>{MORVALEN_BENCH_TRIVIAL})
        ->UseRealTime();
#ifdef MORVALEN_BENCH_TRIVIAL_QT
    benchmark::RegisterBenchmark("start_trivial_qt", StartProgram,
                                 std::vector<std::string>{MORVALEN_BENCH_TRIVIAL_QT})
        ->UseRealTime();
    // No goal: shows what setting up the fonts adds to the empty window.
    benchmark::RegisterBenchmark("start_trivial_qt_text", StartProgram,
                                 std::vector<std::string>{MORVALEN_BENCH_TRIVIAL_QT, "--text"})
        ->UseRealTime();
#endif
}

// Keeps the console output and the times of the plain runs.
class CRecordingReporter : public benchmark::ConsoleReporter {
  public:
    explicit CRecordingReporter(Results& results) : m_results(results) {}
    // Rebuilds each name as function name, slash, arguments: generate_disk with 10000 becomes
    // generate_disk/10000, while a benchmark without arguments keeps the bare slash, as in
    // start_trivial/. Lookups must use the same form. Each repetition arrives as a run of its own,
    // and Results keeps the fastest.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates and failed runs are left out. The library gives the time summed over the
            // iterations, so it is divided: 0.5 s over 100 iterations records 0.005.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_results.Record(run.run_name.function_name + "/" + run.run_name.args,
                                 run.real_accumulated_time / static_cast<double>(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    Results& m_results;
};

// A time that was not recorded is negative, and a zero divisor is refused too; both give -1, which
// PrintGoals shows as not measured. 0.22 s over 0.02 s gives 11.
double Ratio(const Results& results, const std::string& a, const std::string& b) {
    double x = results.Seconds(a);
    double y = results.Seconds(b);
    return x < 0 || y <= 0 ? -1 : x / y;
}

struct MemoryFigures {
    bool ok = false;
    long peakKiB = 0;
    long repeatPeakKiB = 0;
    long long largestBytes = 0;
    // The project of one long name that every Parameters line repeats.
    bool repeatedOk = false;
    long repeatedPeakKiB = 0;
    long long repeatedModelBytes = 0;
    long long repeatedOutputBytes = 0;
};

constexpr std::size_t kRepeatedNameSize = 100000;
constexpr int kRepeatedLines = 1000;

// Peak resident memory of morvalen-gen generating a project of n items into an
// empty directory, and again when every file is already up to date.
MemoryFigures MeasureMemory(int n) {
    MemoryFigures figures;
    std::string base = platform::Format("%s/memory", Scratch());
    std::filesystem::create_directories(base);
    CWizard model = MakeModel(n, base);
    std::vector<OutputFile> files = Capture(model);
    std::string project = base + "/input.pid";
    // The first captured file serves as the project given to morvalen-gen. The captured files are
    // then dropped, so that this process does not hold them during the runs.
    WriteOnce({project, files.front().bytes}, false);
    files.clear();

    // Through a small launcher: see bench/PeakMemory.cpp.
    auto peak = [&](long& kib) {
        // base and project are captured by reference, so the later assignments to them point this
        // lambda at the second project. The result file has to hold two numbers, the peak and then
        // a status that must be 0; a file that is missing or cannot be parsed counts as a failure.
        std::string result = base + "/peak.txt";
        if (!RunChild({MORVALEN_BENCH_PEAK, result, MORVALEN_GEN, project}, base).ok)
            return false;
        std::ifstream in(result);
        int status = -1;
        return static_cast<bool>(in >> kib >> status) && status == 0;
    };
    // The order matters: the first run fills the directory and the second finds the files there.
    // If either fails, ok stays false and the second project is skipped as well.
    if (!peak(figures.peakKiB) || !peak(figures.repeatPeakKiB))
        return figures;
    figures.ok = true;
    for (const std::string& path : model.OutputFileList(model.ProjectFilePath())) {
        struct stat st;
        if (::stat(platform::HostPath(platform::HostFileSystem(), path).c_str(), &st) == 0)
            figures.largestBytes = std::max<long long>(figures.largestBytes, st.st_size);
    }

    // 113 KB of project that the reader turns into a model of 95 MiB, whose
    // output is about 0.9 GB.
    std::string repeated = base + "/repeated";
    std::filesystem::create_directories(repeated);
    std::string text =
        "[General]\r\nServer=Rep\r\nFullPathInclude=out\r\n"
        "FullPathSource=out\r\nFullPathInterface=out\r\n[Methods]\r\nName=" +
        std::string(kRepeatedNameSize, 'm') + "\r\n";
    for (int i = 0; i < kRepeatedLines; ++i)
        text += "Parameters=x\r\n";
    project = repeated + "/input.pid";
    WriteOnce({project, text}, false);
    // Each of the 1000 lines is counted as one copy of the name plus one byte: 1000 * 100001 =
    // 100001000 bytes, about 95 MiB.
    figures.repeatedModelBytes =
        static_cast<long long>(kRepeatedLines) * static_cast<long long>(kRepeatedNameSize + 1);
    // Makes the second project's directory the child's working directory, so that its relative
    // output path "out" lies under it, where the loop below adds up the file sizes.
    base = repeated;
    figures.repeatedOk = peak(figures.repeatedPeakKiB);
    for (const auto& entry : std::filesystem::directory_iterator(repeated + "/out"))
        figures.repeatedOutputBytes += static_cast<long long>(entry.file_size());
    std::filesystem::remove_all(repeated);
    return figures;
}

std::vector<Goal> CoreGoals(const Results& r, const MemoryFigures& memory) {
    std::vector<Goal> goals;
    // Ten times the items may take at most 11 times as long, which leaves 10 percent over linear
    // growth.
    goals.push_back({"generate N=100000 / N=10000",
                     Ratio(r, "generate_disk/100000", "generate_disk/10000"), 11.0, ""});
    const std::string pairs = platform::Format("median of %d rounds", kReadRounds);
    for (int n : {10000, 100000}) {
        goals.push_back({platform::Format("read N=%d / std::getline", n),
                         Figure(platform::Format("read_ratio/%d/getline", n)), 3.0, pairs});
    }
    goals.push_back({"read N=100000 / N=10000", Figure("read_ratio/100000/10000"), 12.0, pairs});
    constexpr double kMiB = 1024.0 * 1024;
    // The goal starts out unmeasured with the failure as its note, and a successful run replaces
    // both. The limit is 1 because the allowance is the divisor: a peak of 36864 KiB over 48 MiB
    // gives 0.75.
    Goal peak{platform::Format("morvalen-gen peak N=%d / 48 MiB", kMemorySize), -1, 1.0,
              "could not run morvalen-gen"};
    if (memory.ok) {
        peak.ratio = static_cast<double>(memory.peakKiB) * 1024 / (48 * kMiB);
        char note[160];
        std::snprintf(note, sizeof note, "%ld KiB, largest file %.0f MiB; up-to-date rerun %ld KiB",
                      memory.peakKiB, static_cast<double>(memory.largestBytes) / kMiB,
                      memory.repeatPeakKiB);
        peak.note = note;
    }
    goals.push_back(peak);
    Goal repeated{"morvalen-gen peak, 113 KB project / (model + 48 MiB)", -1, 1.0,
                  "could not run morvalen-gen"};
    if (memory.repeatedOk) {
        // The allowance grows with the model: 100001000 + 50331648 bytes, about 143 MiB.
        double allowed = static_cast<double>(memory.repeatedModelBytes) + 48 * kMiB;
        repeated.ratio = static_cast<double>(memory.repeatedPeakKiB) * 1024 / allowed;
        char note[160];
        std::snprintf(note, sizeof note, "%ld KiB, model %.0f MiB, output %.0f MiB",
                      memory.repeatedPeakKiB, static_cast<double>(memory.repeatedModelBytes) / kMiB,
                      static_cast<double>(memory.repeatedOutputBytes) / kMiB);
        repeated.note = note;
    }
    goals.push_back(repeated);
    goals.push_back({"start: morvalen-gen --version / trivial program",
                     Ratio(r, "start_gen_version/", "start_trivial/"), 1.5, ""});
#ifdef MORVALEN_BENCH_TRIVIAL_QT
    goals.push_back({"start: morvalen-gen --version / trivial Qt program",
                     Ratio(r, "start_gen_version/", "start_trivial_qt/"), 1.5, ""});
#endif
    return goals;
}

// Informative figures that have no goal but explain the others.
void PrintDetails(const Results& r) {
    std::printf("\n%-8s %12s %12s %12s %12s %12s %12s\n", "N", "generate", "in memory", "1 write",
                "1 write+sync", "read", "getline");
    for (int n : kSizes) {
        std::printf("%-8d", n);
        for (const char* name : {"generate_disk", "generate_memory", "write_limit",
                                 "write_limit_sync", "read_project", "read_getline"}) {
            double seconds = r.Seconds(platform::Format("%s/%d", name, n));
            if (seconds < 0)
                std::printf(" %12s", "-");
            else
                std::printf(" %10.3fms", seconds * 1e3);
        }
        std::printf("\n");
    }
    std::printf("output bytes per run:");
    for (int n : kSizes) {
        // GetCase would build a case for a size that did not run, so it is asked only for sizes
        // with a recorded time.
        if (r.Seconds(platform::Format("generate_disk/%d", n)) >= 0)
            std::printf(" N=%d %zu", n, GetCase(n).bytes);
    }
    std::printf("\n");
}

// Returns how many goals count against the run. A skipped goal does not, an unmeasured one does,
// and a ratio equal to its limit passes: 11.0 against 11.0 is a pass.
int PrintGoals(const std::vector<Goal>& goals) {
    int missed = 0;
    std::printf("\n%-58s %9s %7s  %s\n", "goal", "ratio", "limit", "result");
    for (const Goal& goal : goals) {
        const char* result = goal.skipped               ? "skipped"
                             : goal.ratio < 0           ? "NOT MEASURED"
                             : goal.ratio <= goal.limit ? "pass"
                                                        : "FAIL";
        if (!goal.skipped && (goal.ratio < 0 || goal.ratio > goal.limit))
            ++missed;
        std::printf("%-58s %9.2f %7.2f  %s%s%s\n", goal.what.c_str(), goal.ratio, goal.limit,
                    result, goal.note.empty() ? "" : "  ", goal.note.c_str());
    }
    std::printf("\n%s\n",
                missed == 0 ? "All goals met." : "Some goals were missed or not measured.");
    return missed;
}

// Each distinct line that a child wrote to standard error, by program, with
// how often it came: a warning about 1 000 names is one line of the output.
std::map<std::string, long>& ChildErrors() {
    static std::map<std::string, long> lines;
    return lines;
}

// The child wrote through a duplicate of this descriptor, which shares its file offset, so the
// file has to be rewound before it can be read from the start.
void TallyErrors(const std::string& program, int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    ::lseek(fd, 0, SEEK_SET);
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    const std::string name = std::filesystem::path(program).filename().string();
    for (std::size_t at = 0; at < text.size();) {
        // Without a final newline find gives npos, and the minimum turns that into the end of the
        // text, so the last piece is counted too. end + 1 steps over the newline or, after the
        // last piece, past the size, which stops the loop.
        std::size_t end = std::min(text.find('\n', at), text.size());
        ++ChildErrors()[name + ": " + text.substr(at, end - at)];
        at = end + 1;
    }
}

void PrintChildErrors() {
    if (ChildErrors().empty())
        return;
    std::printf("\nstandard error of the programs run, each line once:\n");
    for (const auto& [line, count] : ChildErrors())
        std::printf("%6ldx %s\n", count, line.c_str());
}

}  // namespace

const std::string& ScratchDirectory() {
    return Scratch();
}

// The content depends only on n and the directory, which GetCase relies on to get equal output for
// gen/ and lim/. The paths are joined with backslashes, so code that opens the files itself goes
// through HostPath first.
CWizard MakeModel(int n, const std::string& directory) {
    CWizard wizard;
    wizard.Reset();
    wizard.Server = "Bench";
    wizard.FullPathInclude = directory + "\\Include";
    wizard.FullPathSource = directory + "\\Source";
    wizard.FullPathInterface = directory + "\\Interface";
    wizard.Structures =
        "typedef struct\r\n{\r\n  int Id;\r\n  char Text[256];\r\n} BENCH_ITEM;\r\n";
    for (int i = 0; i < n; ++i) {
        wizard.Methods.Add({platform::Format("Method%d", i), "const BENCH_ITEM* item, int count"});
        wizard.Events.Add({platform::Format("Event%d", i), "const char* text"});
    }
    return wizard;
}

// Copies the strings, so later setenv calls in this process do not reach a child started with this
// object.
CChildEnvironment::CChildEnvironment() {
    for (char** entry = environ; *entry != nullptr; ++entry)
        m_entries.emplace_back(*entry);
}

CChildEnvironment& CChildEnvironment::Set(const std::string& name, const std::string& value) {
    Remove(name);
    m_entries.push_back(name + "=" + value);
    return *this;
}

// Compares the whole name up to the equals sign: removing PATH drops PATH=/bin but keeps
// PATHEXT=x, whose character at index 4 is E. The size test comes first to keep that index inside
// the string. A name that is not there changes nothing.
CChildEnvironment& CChildEnvironment::Remove(const std::string& name) {
    std::erase_if(m_entries, [&name](const std::string& entry) {
        return entry.size() > name.size() && entry[name.size()] == '=' && entry.starts_with(name);
    });
    return *this;
}

// The pointers lead into m_entries, so the result holds only until the next Set or Remove and
// while this object lives. The const_cast is there because posix_spawn takes char* entries,
// although it does not change the strings.
std::vector<char*> CChildEnvironment::Entries() const {
    std::vector<char*> entries;
    for (const std::string& entry : m_entries)
        entries.push_back(const_cast<char*>(entry.c_str()));
    entries.push_back(nullptr);
    return entries;
}

// argv needs at least the program's path, which is used as it stands, without a search of PATH.
// The file actions run in the child in the order they are added, and the change of directory comes
// before the program is loaded, so a relative path is resolved from the new directory. The caller
// has to wait for the returned pid.
pid_t StartChild(const std::vector<std::string>& argv, const ChildStart& how) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> entries;
    if (how.environment != nullptr)
        entries = how.environment->Entries();
    // posix_spawn rather than fork: copying this process's large address space
    // would be counted as the child's start-up.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (how.errors >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, how.errors, STDERR_FILENO);
    else
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Onto itself: the descriptor loses its close-on-exec in the child only.
    if (how.inherited >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, how.inherited, how.inherited);
    if (!how.workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, how.workingDirectory.c_str());
    pid_t pid = -1;
    // With no environment given, environ is read at this moment, so the variables main has set
    // reach the child. posix_spawn returns its error number directly instead of setting errno.
    const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(),
                                    how.environment != nullptr ? entries.data() : environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits for the child and only then reads its messages. They go to a memory file, not a pipe, so a
// child that writes a lot does not block on a full pipe with no one reading. If the file cannot be
// made, errors is -1 and StartChild sends the messages to /dev/null.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& workingDirectory,
                     const CChildEnvironment* environment) {
    ChildResult result;
    // What the child says on standard error is kept, to be told once per text.
    const int errors = ::memfd_create("stderr", MFD_CLOEXEC);
    const pid_t pid = StartChild(argv, {workingDirectory, environment, errors});
    // wait4 also fills in the resource usage of this one child. Death by a signal leaves ok false,
    // as a nonzero exit does.
    if (pid > 0 && ::wait4(pid, &result.status, 0, &result.usage) == pid)
        result.ok = WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0;
    if (errors >= 0) {
        // Named for the program measured, not for the launcher that measures it.
        const bool launched = argv[0] == MORVALEN_BENCH_PEAK && argv.size() > 2;
        // The launcher is called as {launcher, result file, morvalen-gen, project}, so index 2 is
        // the program measured.
        TallyErrors(argv[launched ? 2 : 0], errors);
        ::close(errors);
    }
    return result;
}

void Results::Record(const std::string& name, double seconds) {
    auto [it, inserted] = m_seconds.emplace(name, seconds);
    if (!inserted)
        it->second = std::min(it->second, seconds);
}

double Results::Seconds(const std::string& name) const {
    auto it = m_seconds.find(name);
    return it == m_seconds.end() ? -1 : it->second;
}

namespace {

std::map<std::string, double>& Figures() {
    static std::map<std::string, double> figures;
    return figures;
}

}  // namespace

void RecordFigure(const std::string& name, double value) {
    // A new name starts at -1, the value for not measured, so a figure of zero or more replaces
    // it. Recording 2.5 and then 2.1 leaves 2.5.
    double& figure = Figures().emplace(name, -1).first->second;
    figure = std::max(figure, value);
}

double Figure(const std::string& name) {
    auto found = Figures().find(name);
    return found == Figures().end() ? -1 : found->second;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The list is made on first use, so other units can add to it from their static initialisers
// whatever the order in which the units are initialised.
std::vector<Extension>& Extensions() {
    static std::vector<Extension> extensions;
    return extensions;
}

}  // namespace bench

// Returns 0 when no goal is missed, 1 when one is missed or not measured, and 2 when the scratch
// directory cannot be made. A filter that leaves goals unmeasured therefore gives 1.
int main(int argc, char** argv) {
    using namespace bench;
    // The disk under test is the one of the build, not a memory file system.
    const char* base = std::getenv("MORVALEN_BENCH_DIR");
    // Made absolute because children are started in other working directories. mkdtemp replaces
    // the X characters in place, so pattern holds the real path afterwards.
    std::string pattern =
        std::filesystem::absolute(base != nullptr ? base : ".").string() + "/scratch-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(pattern.c_str());
        return 2;
    }
    Scratch() = pattern;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The offscreen platform warns on every window shown.
    ::setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string runtime = Scratch() + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // Fixed banners, so that reruns of morvalen-gen find their files up to date.
    ::setenv("SOURCE_DATE_EPOCH", "0", 1);

    // Repetitions of different benchmarks take turns unless told otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Placed ahead of the user's own arguments, so that a later flag of the same name wins.
    arguments.insert(arguments.begin() + 1, interleave.data());
    argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    RegisterCoreBenchmarks();
    for (const Extension& extension : Extensions())
        extension.registerBenchmarks();
    Results results;
    CRecordingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A filtered run is for looking into one figure; the memory run takes seconds.
    std::string filter = benchmark::GetBenchmarkFilter();
    MemoryFigures memory;
    // The memory and whole-command measurements are called directly, so the library's filter does
    // not hold them back and is checked by hand. The check looks for plain text: a filter
    // containing "peak" turns this one on, and one containing "whole" turns on the other.
    if (filter.empty() || filter == "." || filter == "all" ||
        filter.find("peak") != std::string::npos)
        memory = MeasureMemory(kMemorySize);
    std::vector<Goal> whole;
    if (filter.empty() || filter == "." || filter == "all" ||
        filter.find("whole") != std::string::npos)
        whole = WholeCommandGoals();
    PrintDetails(results);
    std::vector<Goal> goals = CoreGoals(results, memory);
    goals.insert(goals.begin(), whole.begin(), whole.end());
    for (const Extension& extension : Extensions())
        extension.addGoals(results, goals);
#ifndef MORVALEN_BENCH_UI
    goals.push_back({"user interface: Methods page, start-up of the desktop program", -1, 0,
                     "not built (no morvalen_ui target)"});
#endif
    PrintChildErrors();
    std::fflush(stdout);
    int missed = PrintGoals(goals);
    std::fflush(stdout);
    std::filesystem::remove_all(Scratch());
    return missed == 0 ? 0 : 1;
}
