#pragma once
// Threads kept for the life of the process that run tasks handed to them. A
// thread's start and end (its stack mapped and unmapped on every processor
// the process runs on) cost about what formatting a few hundred KB does, and
// a large run asks for dozens of helpers, one list after another.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace platform {

// Runs task on a helper that has nothing to do, or on a new one when none is
// idle, so a task never waits for another to end. False, and task not run,
// when no thread can be had. task must not throw; whoever hands it over waits
// for its end by its own means. Helpers hold interruptions back: they go to
// the threads of the program's own.
bool StartOnHelper(std::function<void()> task);

// Tasks on helpers that all end before the group does, whichever way the
// code that started them leaves.
class CHelperGroup {
  public:
    CHelperGroup() = default;
    ~CHelperGroup() { Wait(); }
    CHelperGroup(const CHelperGroup&) = delete;
    CHelperGroup& operator=(const CHelperGroup&) = delete;

    // As StartOnHelper: false, and task not run, when no thread can be had.
    bool Start(std::function<void()> task);
    // Until every task started has ended.
    void Wait();
    std::size_t Started() const { return m_started; }

  private:
    std::mutex m_mutex;
    std::condition_variable m_taskEnded;
    std::size_t m_started = 0;
    std::size_t m_ended = 0;
};

}  // namespace platform
