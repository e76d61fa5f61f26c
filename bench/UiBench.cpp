// The desktop program under load, offscreen: the Methods page shown for the
// first time with many items, Add pressed many times, the viewer opening a
// large generated file, and start-up, offscreen and on an X server of its
// own, also with many fonts installed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/MorvalenDlg.h"
#include "app/Resources.h"
#include "bench/Bench.h"
#include "model/Wizard.h"
#include "platform/gui/TextEditor.h"
#include "platform/gui/TextViewer.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/output/Format.h"
#include "ui/PropertySheetVK.h"

namespace bench {

namespace {

constexpr int kMethodsPage = 3;
constexpr int kAddButton = 1013;
constexpr int kNameEdit = 1016;
constexpr int kParametersEdit = 1017;
constexpr int kStructuresPage = 2;
constexpr int kStructuresEdit = 1006;

using Clock = std::chrono::steady_clock;

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "morvalen_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would go after parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // For the whole run, as the program's application object does.
    gui::InstallResources(&MorvalenResources());
}

// The heap in use: what the program holds, whether the system has handed it
// out yet or not.
double HeapInUse() {
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

// A File > New sheet whose model holds n methods (and the structures text),
// on its first page.
class CSheet {
  public:
    explicit CSheet(int n, const std::string* structures = nullptr) {
        m_pSheet = new CPropertySheetVK(nullptr, m_wizard, nullptr, false);
        // After the sheet's reset of the model, before the page exists.
        m_wizard.Methods = MakeModel(n, "x").Methods;
        if (structures)
            m_wizard.Structures = *structures;
        m_pSheet->Create(nullptr);
        QApplication::processEvents();
    }
    ~CSheet() {
        m_pSheet->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    CPropertySheetVK& operator*() const { return *m_pSheet; }

  private:
    CWizard m_wizard;
    CPropertySheetVK* m_pSheet;
};

void MethodsFirstShow(benchmark::State& state) {
    EnsureApplication();
    for (auto _ : state) {
        CSheet sheet(static_cast<int>(state.range(0)));
        Clock::time_point start = Clock::now();
        (*sheet).SetActivePage(kMethodsPage);
        QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void AddPresses(benchmark::State& state) {
    EnsureApplication();
    const int presses = static_cast<int>(state.range(1));
    for (auto _ : state) {
        CSheet sheet(static_cast<int>(state.range(0)));
        (*sheet).SetActivePage(kMethodsPage);
        QApplication::processEvents();
        CMethods& page = (*sheet).m_Methods;
        auto* add = qobject_cast<QAbstractButton*>(page.GetDlgItem(kAddButton).m_hWnd);
        if (add == nullptr) {
            state.SkipWithError("the Methods page has no Add button");
            break;
        }
        Clock::time_point start = Clock::now();
        for (int i = 0; i < presses; ++i) {
            page.SetDlgItemText(kNameEdit, platform::Format("Added%d", i));
            page.SetDlgItemText(kParametersEdit, "int value");
            add->click();
            // Each press is seen before the next, as a user would see it.
            QApplication::processEvents();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// The largest file that a run for n methods and events writes (the server stubs).
std::string LargestOutputFile(int n) {
    static std::map<int, std::string> made;
    if (made.count(n))
        return made[n];
    const std::string directory = ScratchDirectory() + platform::Format("/viewer-%d", n);
    std::filesystem::create_directories(directory);
    CWizard model = MakeModel(n, directory);
    model.GenerateAll();
    std::string largest;
    off_t size = -1;
    for (const std::string& path : model.OutputFileList(model.ProjectFilePath())) {
        struct stat status {};
        const std::string host = platform::HostPath(platform::HostFileSystem(), path);
        if (::stat(host.c_str(), &status) == 0 && status.st_size > size) {
            size = status.st_size;
            largest = host;
        }
    }
    return made[n] = largest;
}

// Open pressed on the largest file: the time until its first screen is drawn,
// the longest turn of the event loop while the rest comes in, and the whole.
void ViewerOpen(benchmark::State& state) {
    EnsureApplication();
    const std::string path = LargestOutputFile(static_cast<int>(state.range(0)));
    const int measure = static_cast<int>(state.range(1));
    for (auto _ : state) {
        CMorvalenDlg main;
        main.Create();
        main.ShowOutputFiles({path}, gui::TextEncoding::Utf8);
        QApplication::processEvents();
        auto* open = qobject_cast<QAbstractButton*>(main.GetDlgItem(3).m_hWnd);
        auto* viewer = dynamic_cast<gui::CTextViewer*>(main.GetDlgItem(1006).m_hWnd);
        if (!open || !viewer) {
            state.SkipWithError("the main window has no Open button or viewer");
            break;
        }
        ::malloc_trim(0);
        const double before = HeapInUse();
        const Clock::time_point start = Clock::now();
        open->click();
        QApplication::processEvents();
        const Clock::time_point firstScreen = Clock::now();
        if (viewer->LastVisibleLine() < 10) {
            state.SkipWithError("the first screen is not there");
            break;
        }
        double longestTurn = 0;
        while (main.IsViewerLoading()) {
            const Clock::time_point turn = Clock::now();
            QApplication::processEvents();
            longestTurn =
                std::max(longestTurn, std::chrono::duration<double>(Clock::now() - turn).count());
        }
        const Clock::time_point whole = Clock::now();
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && status.st_size > 0) {
            ::malloc_trim(0);
            const int n = static_cast<int>(state.range(0));
            RecordFigure(platform::Format("viewer_held/%d", n),
                         (HeapInUse() - before) / static_cast<double>(status.st_size));
            RecordFigure(platform::Format("viewer_file/%d", n),
                         static_cast<double>(status.st_size));
        }
        const double seconds =
            measure == 0   ? std::chrono::duration<double>(firstScreen - start).count()
            : measure == 1 ? longestTurn
                           : std::chrono::duration<double>(whole - start).count();
        state.SetIterationTime(seconds);
    }
}

// Structures texts as a large project holds them: declarations of a few
// short lines each, "\r\n" between lines, to at least the given size.
const std::string& StructuresText(size_t bytes) {
    static std::map<size_t, std::string> made;
    std::string& text = made[bytes];
    if (!text.empty())
        return text;
    text.reserve(bytes + 256);
    for (int i = 0; text.size() < bytes; ++i) {
        text += platform::Format(
            "typedef struct tagITEM%d\r\n{\r\n    DWORD dwId;\r\n    char szName[64];\r\n"
            "    double dValue;\r\n} ITEM%d, *PITEM%d;\r\n\r\n",
            i, i, i);
    }
    return text;
}

constexpr size_t kLargeStructures = 149000000;

// The Structures tab chosen in a sheet whose model holds a large structures
// text: the time until the page shows, the longest turn of the event loop
// while the box fills, the whole, and the longer of a new line and its undoing
// afterwards; the heap it takes meanwhile and after, beside the text's size.
void StructuresShow(benchmark::State& state) {
    EnsureApplication();
    const std::string& text = StructuresText(static_cast<size_t>(state.range(0)));
    const int measure = static_cast<int>(state.range(1));
    for (auto _ : state) {
        CSheet sheet(1, &text);
        ::malloc_trim(0);
        const double before = HeapInUse();
        const Clock::time_point start = Clock::now();
        (*sheet).SetActivePage(kStructuresPage);
        QApplication::processEvents();
        const Clock::time_point shown = Clock::now();
        auto* box = dynamic_cast<gui::CTextEditor*>(
            (*sheet).m_Structures.GetDlgItem(kStructuresEdit).m_hWnd);
        if (!box || box->LineCount() < 10) {
            state.SkipWithError("the Structures page shows no text");
            break;
        }
        double longestTurn = 0;
        double peak = HeapInUse();
        while (box->IsFilling()) {
            const Clock::time_point turn = Clock::now();
            QApplication::processEvents();
            longestTurn =
                std::max(longestTurn, std::chrono::duration<double>(Clock::now() - turn).count());
            peak = std::max(peak, HeapInUse());
        }
        const Clock::time_point whole = Clock::now();
        const double held = HeapInUse();
        peak = std::max(peak, held);
        const double size = static_cast<double>(text.size());
        RecordFigure("structures_peak", (peak - before) / size);
        RecordFigure("structures_held", (held - before) / size);
        // Then a new line in the middle and its undoing, each seen before the next.
        double longestEdit = 0;
        box->SetSelection({box->LineCount() / 2, 0}, {box->LineCount() / 2, 0});
        for (int key : {0, 1}) {
            const Clock::time_point edit = Clock::now();
            if (key == 0)
                box->ReplaceText(box->Cursor(), box->Cursor(), QStringLiteral("\n"));
            else
                box->Undo();
            QApplication::processEvents();
            longestEdit =
                std::max(longestEdit, std::chrono::duration<double>(Clock::now() - edit).count());
        }
        const double seconds[] = {std::chrono::duration<double>(shown - start).count(), longestTurn,
                                  std::chrono::duration<double>(whole - start).count(),
                                  longestEdit};
        state.SetIterationTime(seconds[measure]);
    }
}

// A fontconfig configuration with the system's fonts and a directory of
// extra ones: renamed copies of one installed font, each a family of its own,
// as on a desktop with many fonts installed. Empty when no font was found.
constexpr int kExtraFonts = 3000;

std::string SmallestInstalledFont() {
    std::string smallest;
    std::uintmax_t size = 0;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator("/usr/share/fonts", error)) {
        const std::string name = entry.path().string();
        if (entry.is_regular_file(error) && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".ttf") == 0 &&
            (smallest.empty() || entry.file_size(error) < size)) {
            smallest = name;
            size = entry.file_size(error);
        }
    }
    return smallest;
}

std::uint32_t BigEndian(const std::string& data, size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes && at + i < data.size(); ++i)
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

// Overwrites the start of each family and full name in the font's name table
// with tag, in the record's own encoding, keeping every length.
void RenameFamily(std::string& font, const std::string& tag) {
    const std::uint32_t tables = BigEndian(font, 4, 2);
    for (std::uint32_t t = 0; t < tables; ++t) {
        const size_t record = 12 + 16 * t;
        if (font.compare(record, 4, "name") != 0)
            continue;
        const size_t name = BigEndian(font, record + 8, 4);
        const std::uint32_t count = BigEndian(font, name + 2, 2);
        const size_t strings = name + BigEndian(font, name + 4, 2);
        for (std::uint32_t r = 0; r < count; ++r) {
            const size_t entry = name + 6 + 12 * r;
            const std::uint32_t platform = BigEndian(font, entry, 2);
            const std::uint32_t id = BigEndian(font, entry + 6, 2);
            const size_t length = BigEndian(font, entry + 8, 2);
            const size_t at = strings + BigEndian(font, entry + 10, 2);
            if ((id != 1 && id != 4 && id != 6 && id != 16) || at + length > font.size())
                continue;
            const size_t width = platform == 1 ? 1 : 2;
            for (size_t i = 0; i < tag.size() && (i + 1) * width <= length; ++i) {
                if (width == 2)
                    font[at + 2 * i] = 0;
                font[at + width * i + width - 1] = tag[i];
            }
        }
    }
}

const std::string& ExtraFontsConfig() {
    static const std::string config = [] {
        const std::string source = SmallestInstalledFont();
        if (source.empty())
            return std::string();
        std::ifstream in(source, std::ios::binary);
        const std::string font((std::istreambuf_iterator<char>(in)), {});
        const std::string directory = ScratchDirectory() + "/fonts";
        // Outside the font directory: a cache written inside would make it look changed.
        const std::string cache = ScratchDirectory() + "/font-cache";
        std::filesystem::create_directories(directory);
        std::filesystem::create_directories(cache);
        for (int i = 0; i < kExtraFonts; ++i) {
            std::string copy = font;
            RenameFamily(copy, platform::Format("F%05d", i));
            std::ofstream(directory + platform::Format("/extra%05d.ttf", i), std::ios::binary)
                << copy;
        }
        const std::string path = ScratchDirectory() + "/fonts.conf";
        // The cache first, so that the one for the extra fonts is written there.
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                               "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n  <cachedir>"
                            << cache << "</cachedir>\n  <include ignore_missing=\"yes\">"
                            << "/etc/fonts/fonts.conf</include>\n  <dir>" << directory
                            << "</dir>\n</fontconfig>\n";
        return path;
    }();
    return config;
}

// Starts of one program, each iteration timed as the quickest of a few: the
// machine's other work only ever adds to a start, so the least is the fairest
// figure to compare with a baseline measured the same way.
constexpr int kStartsPerIteration = 5;

// The first line that comes through fd, without its line feed; what came when
// the writer closed it or the time ran out.
std::string ReadLine(int fd, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready = {fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[64];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

// An X server of the bench's own (Xvfb) for the runs that want one; none when
// Xvfb is not installed or does not come up, and the reason why.
class CXServer {
  public:
    CXServer() {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) {
            m_reason = "Xvfb is not installed (scripts/bench installs it)";
            return;
        }
        // The server picks a free display itself and tells its number through
        // the descriptor once it takes connections: no guessing at free
        // numbers, no race with another server taking one.
        int told[2];
        if (::pipe2(told, O_CLOEXEC) != 0) {
            m_reason = "no pipe for Xvfb to tell its display";
            return;
        }
        const pid_t pid = StartChild({"/usr/bin/Xvfb", "-displayfd", std::to_string(told[1]),
                                      "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
                                     {.workingDirectory = {}, .inherited = told[1]});
        ::close(told[1]);
        const std::string number = ReadLine(told[0], std::chrono::seconds(10));
        ::close(told[0]);
        if (pid > 0 && !number.empty() &&
            number.find_first_not_of("0123456789") == std::string::npos) {
            m_pid = pid;
            m_display = ":" + number;
            return;
        }
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        m_reason = "Xvfb did not start";
    }
    ~CXServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    const std::string& Display() const { return m_display; }
    const std::string& Reason() const { return m_reason; }

  private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_reason;
};

CXServer& TheXServer() {
    static CXServer server;
    return server;
}

enum class Screen { Offscreen, OffscreenManyFonts, XServer };

const char* ScreenName(Screen screen) {
    switch (screen) {
        case Screen::Offscreen:
            return "offscreen";
        case Screen::OffscreenManyFonts:
            return "fonts";
        case Screen::XServer:
            return "x";
    }
    return "";
}

constexpr int kStartRounds = 11;

// The desktop program and a Qt window with one label (a window that shows
// text: the toolkit sets up its fonts the first time any window draws some),
// started in turns: each iteration is a round of the quickest of a few starts
// of each, the order alternating, and the ratio is taken within the round.
// Timed one after the other, each side's figure came from a different minute
// of a machine whose speed moves by half, and the ratio flapped from 1.02 to
// 1.37 with the programs unchanged.
void StartInTurns(benchmark::State& state, Screen screen) {
    const bool extraFonts = screen == Screen::OffscreenManyFonts;
    const std::string config = extraFonts ? ExtraFontsConfig() : "";
    if (extraFonts && config.empty()) {
        state.SkipWithError("no installed font to copy");
        return;
    }
    if (screen == Screen::XServer && TheXServer().Display().empty()) {
        state.SkipWithError(TheXServer().Reason().c_str());
        return;
    }
    // Fontconfig dates the caches it writes by SOURCE_DATE_EPOCH when it is set
    // (as it is for the generator's runs): they would never be up to date.
    CChildEnvironment environment;
    environment.Remove("SOURCE_DATE_EPOCH");
    if (extraFonts)
        environment.Set("FONTCONFIG_FILE", config);
    if (screen == Screen::XServer)
        environment.Set("QT_QPA_PLATFORM", "xcb").Set("DISPLAY", TheXServer().Display());
    const std::vector<std::string> programs[] = {{MORVALEN_BENCH_DESKTOP},
                                                 {MORVALEN_BENCH_TRIVIAL_QT, "--text"}};
    // Once before timing: fontconfig caches the extra fonts on the first start.
    for (const std::vector<std::string>& program : programs)
        RunChild(program, "", &environment);
    std::vector<double> seconds[2];
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool desktopFirst = ratios.size() % 2 == 0;
        double quickest[2] = {-1, -1};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = desktopFirst ? turn : 1 - turn;
            for (int i = 0; i < kStartsPerIteration; ++i) {
                const Clock::time_point start = Clock::now();
                if (!RunChild(programs[which], "", &environment).ok) {
                    state.SkipWithError(("cannot run " + programs[which][0]).c_str());
                    return;
                }
                const double taken = std::chrono::duration<double>(Clock::now() - start).count();
                quickest[which] = quickest[which] < 0 ? taken : std::min(quickest[which], taken);
            }
            seconds[which].push_back(quickest[which]);
        }
        ratios.push_back(quickest[0] / quickest[1]);
        state.SetIterationTime(quickest[0]);
    }
    const std::string name = ScreenName(screen);
    RecordFigure("start_ratio/" + name, Median(ratios));
    RecordFigure("start_desktop/" + name, Median(seconds[0]));
    RecordFigure("start_label/" + name, Median(seconds[1]));
}

double Ratio(const Results& results, const std::string& a, const std::string& b) {
    double x = results.Seconds(a);
    double y = results.Seconds(b);
    return x < 0 || y <= 0 ? -1 : x / y;
}

void Register() {
    benchmark::RegisterBenchmark("ui_methods_first_show", MethodsFirstShow)
        ->Arg(1000)
        ->Arg(10000)
        ->Iterations(5)
        ->UseManualTime();
    benchmark::RegisterBenchmark("ui_add", AddPresses)
        ->Args({1000, 1000})
        ->Args({10000, 1000})
        ->Args({10000, 100})
        ->Iterations(3)
        ->UseManualTime();
    for (int n : {10000, 100000}) {
        for (int measure : {0, 1, 2}) {
            const char* names[] = {"ui_viewer_first_screen", "ui_viewer_longest_turn",
                                   "ui_viewer_whole"};
            benchmark::RegisterBenchmark(names[measure], ViewerOpen)
                ->Args({n, measure})
                ->Iterations(3)
                ->UseManualTime();
        }
    }
    for (int measure : {0, 1, 2, 3}) {
        const char* names[] = {"ui_structures_shown", "ui_structures_longest_turn",
                               "ui_structures_whole", "ui_structures_edit"};
        benchmark::RegisterBenchmark(names[measure], StructuresShow)
            ->Args({static_cast<int64_t>(kLargeStructures), measure})
            ->Iterations(2)
            ->UseManualTime();
    }
    for (Screen screen : {Screen::Offscreen, Screen::OffscreenManyFonts, Screen::XServer}) {
        benchmark::RegisterBenchmark((std::string("start_in_turns/") + ScreenName(screen)).c_str(),
                                     StartInTurns, screen)
            ->Iterations(kStartRounds)
            ->UseManualTime();
    }
}

// Figures for a note (the program's formatting knows no fractions).
template <typename... Numbers>
std::string Printed(const char* format, Numbers... numbers) {
    char text[120];
    std::snprintf(text, sizeof text, format, numbers...);
    return text;
}

void AddGoals(const Results& r, std::vector<Goal>& goals) {
    goals.push_back({"ui: Methods page first shown, 10000 / 1000 items",
                     Ratio(r, "ui_methods_first_show/10000", "ui_methods_first_show/1000"), 12.0,
                     ""});
    // A press that redrew or re-read the whole list would cost about ten times more here.
    goals.push_back({"ui: 1000 Adds on 10000 items / on 1000 items",
                     Ratio(r, "ui_add/10000/1000", "ui_add/1000/1000"), 2.0, ""});
    goals.push_back({"ui: 1000 Adds / 100 Adds, on 10000 items",
                     Ratio(r, "ui_add/10000/1000", "ui_add/10000/100"), 12.0, ""});
    for (int n : {10000, 100000}) {
        const std::string suffix = platform::Format("/%d/", n);
        goals.push_back({platform::Format("ui: viewer's first screen, N=%d (seconds)", n),
                         r.Seconds("ui_viewer_first_screen" + suffix + "0"), n == 10000 ? 0.1 : 0.3,
                         ""});
        // Input waits for at most one turn of the loading.
        goals.push_back(
            {platform::Format("ui: viewer's longest turn while loading, N=%d (seconds)", n),
             r.Seconds("ui_viewer_longest_turn" + suffix + "1"), 0.02, ""});
    }
    goals.push_back(
        {"ui: viewer's heap for the N=100000 file / the file's size", Figure("viewer_held/100000"),
         1.15,
         Figure("viewer_held/10000") < 0
             ? ""
             : Printed("%.0f MB; N=10000, %.0f MB: %.2f", Figure("viewer_file/100000") / 1e6,
                       Figure("viewer_file/10000") / 1e6, Figure("viewer_held/10000"))});
    const std::string structures = platform::Format("/%d/", static_cast<int>(kLargeStructures));
    const double shown = r.Seconds("ui_structures_shown" + structures + "0");
    const double filled = r.Seconds("ui_structures_whole" + structures + "2");
    goals.push_back({"ui: Structures page, 149 MB text: longest turn (seconds)",
                     r.Seconds("ui_structures_longest_turn" + structures + "1"), 0.05,
                     shown < 0 || filled < 0
                         ? ""
                         : Printed("shown in %.0f ms, filled in %.2f s", shown * 1e3, filled)});
    // The first change makes the box keep an order of its lines: that too within a turn.
    goals.push_back({"ui: Structures page, 149 MB text: Enter, Undo (seconds)",
                     r.Seconds("ui_structures_edit" + structures + "3"), 0.05, ""});
    goals.push_back({"ui: Structures page, 149 MB text: peak heap / text",
                     Figure("structures_peak"), 2.0,
                     Figure("structures_held") < 0
                         ? ""
                         : Printed("held after filling: %.2f", Figure("structures_held"))});
    const double start = Figure("start_ratio/offscreen");
    const double startX = Figure("start_ratio/x");
    const double fonts = Figure("start_ratio/fonts");
    auto growth = [](const char* side) {
        const double with = Figure(std::string("start_") + side + "/fonts");
        const double without = Figure(std::string("start_") + side + "/offscreen");
        return with > 0 && without > 0 ? with / without : -1;
    };
    const std::string rounds = Printed("median of %d rounds in turns", kStartRounds);
    goals.push_back({"start, offscreen: desktop program's first window / Qt window with a label",
                     start, 1.15,
                     start < 0 ? ""
                               : rounds + Printed("; each side's median %.1f ms against %.1f ms",
                                                  Figure("start_desktop/offscreen") * 1e3,
                                                  Figure("start_label/offscreen") * 1e3)});
    goals.push_back(
        {"start, X server: desktop program's first window / Qt window with a label", startX, 1.15,
         startX < 0
             ? TheXServer().Reason()
             : rounds + Printed("; each side's median %.1f ms against %.1f ms",
                                Figure("start_desktop/x") * 1e3, Figure("start_label/x") * 1e3)});
    goals.push_back(
        {platform::Format("start: growth with %d more font families, desktop / label window",
                          kExtraFonts),
         fonts > 0 && start > 0 ? fonts / start : -1, 1.0,
         growth("desktop") > 0 && growth("label") > 0
             ? Printed("each side's medians: desktop %.2f, label window %.2f", growth("desktop"),
                       growth("label"))
             : ""});
}

const bool registered = [] {
    Extensions().push_back({Register, AddGoals});
    return true;
}();

}  // namespace

}  // namespace bench
