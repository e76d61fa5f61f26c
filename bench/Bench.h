#pragma once
// Shared pieces of the benchmark program: the scratch directory, child
// processes, the measured times and the table of goals.
#include <sys/resource.h>
#include <sys/types.h>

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

// This process's environment as it is made, with some variables set or left
// out, for the children started with it.
class CChildEnvironment {
  public:
    CChildEnvironment();
    CChildEnvironment& Set(const std::string& name, const std::string& value);
    CChildEnvironment& Remove(const std::string& name);
    // "NAME=value" entries as posix_spawn takes them, null-terminated; they
    // point into this object.
    std::vector<char*> Entries() const;

  private:
    std::vector<std::string> m_entries;
};

struct ChildStart {
    std::string workingDirectory;  // empty: this process's
    // Null: this process's environment as it is at the start.
    const CChildEnvironment* environment = nullptr;
    int errors = -1;     // the child's standard error; /dev/null when negative
    int inherited = -1;  // a descriptor the child keeps open, under the same number
};

// Starts a program with its standard output discarded; -1 when it cannot be started.
pid_t StartChild(const std::vector<std::string>& argv, const ChildStart& how);

// Runs a program with its output discarded and waits for it.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& workingDirectory = "",
                     const CChildEnvironment* environment = nullptr);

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

// Figures other than times, by name (a ratio, bytes held): the largest recorded;
// negative when none was.
void RecordFigure(const std::string& name, double value);
double Figure(const std::string& name);

// The middle of the values (the upper one of an even count); -1 for none.
double Median(std::vector<double> values);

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
