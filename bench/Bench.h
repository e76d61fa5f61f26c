#pragma once
// Shared pieces of the benchmark program: the scratch directory, child
// processes, the measured times and the table of goals.
#include <sys/resource.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/Wizard.h"

namespace bench {

// An absolute directory for this run, removed at exit.
const std::string& ScratchDirectory();

// A model of n methods and n events whose three directories lie under directory.
CWizard MakeModel(int n, const std::string& directory);

struct ChildResult {
    bool ok = false;  // started and exited 0
    int status = 0;
    rusage usage{};
};

// Runs a program with its output discarded and waits for it.
ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::string& workingDirectory = "");

// Mean real time per iteration in seconds, by benchmark name ("generate_disk/10000");
// the smallest over repetitions.
class Results {
  public:
    void Record(const std::string& name, double seconds);
    // Negative when the benchmark did not run.
    double Seconds(const std::string& name) const;

  private:
    std::map<std::string, double> m_seconds;
};

struct Goal {
    std::string what;
    double ratio = -1;  // negative: not measured
    double limit = 0;
    std::string note;
    bool skipped = false;  // could not be measured here, for the reason in note
};

// The whole morvalen-gen process against the limit program, fresh and up to date.
std::vector<Goal> WholeCommandGoals();

// Parts of the program that are only built with the desktop program add
// their benchmarks and goals through these.
struct Extension {
    std::function<void()> registerBenchmarks;
    std::function<void(const Results&, std::vector<Goal>&)> addGoals;
};
std::vector<Extension>& Extensions();

}  // namespace bench
