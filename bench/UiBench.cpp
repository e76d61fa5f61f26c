// The desktop program under load, offscreen: the Methods page shown for the
// first time with many items, Add pressed many times, and start-up.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <chrono>

#include "app/Resources.h"
#include "bench/Bench.h"
#include "model/Wizard.h"
#include "platform/Format.h"
#include "ui/PropertySheetVK.h"

namespace bench {

namespace {

constexpr int kMethodsPage = 3;
constexpr int kAddButton = 1013;
constexpr int kNameEdit = 1016;
constexpr int kParametersEdit = 1017;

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

// A File > New sheet whose model holds n methods, on its first page.
class CSheet {
  public:
    explicit CSheet(int n) {
        m_pSheet = new CPropertySheetVK(nullptr, m_wizard, nullptr, false);
        // After the sheet's reset of the model, before the page exists.
        m_wizard.Methods = MakeModel(n, "x").Methods;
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

void StartDesktop(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunChild({MORVALEN_BENCH_DESKTOP}).ok) {
            state.SkipWithError("cannot run the desktop program");
            break;
        }
    }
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
    benchmark::RegisterBenchmark("start_desktop", StartDesktop)->UseRealTime();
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
    goals.push_back({"start: desktop program's first window / trivial Qt program",
                     Ratio(r, "start_desktop/", "start_trivial_qt/"), 1.5, ""});
}

const bool registered = [] {
    Extensions().push_back({Register, AddGoals});
    return true;
}();

}  // namespace

}  // namespace bench
