/*
 * Keeps detached threads that each run one task and then park until another is handed over. A task
 * goes to a parked thread if there is one, otherwise to a new one. CHelperGroup wraps its tasks so
 * that their ends are counted, and its Wait blocks until ends match starts.
 */
#include "platform/output/HelperThreads.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/Interruption.h"

namespace platform {

namespace {

struct Helper {
    std::condition_variable woken;
    std::function<void()> task;
};

class CHelpers {
  public:
    bool Start(std::function<void()>& task) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_idle.empty()) {
            // Taken off the list under the lock, so no second caller can hand this helper another
            // task before it wakes.
            Helper* helper = m_idle.back();
            m_idle.pop_back();
            helper->task = std::move(task);
            helper->woken.notify_one();
            return true;
        }
        try {
            // Room to come back to, taken now: a helper that ends its task
            // must not need memory.
            m_idle.reserve(m_count + 1);
            auto helper = std::make_unique<Helper>();
            helper->task = std::move(task);
            {
                CInterruptionsHeld held;
                std::thread(&CHelpers::Serve, this, helper.get()).detach();
            }
            // From here the detached thread uses the Helper for good; had its start thrown, the
            // unique_ptr would have freed it.
            helper.release();
            ++m_count;
            return true;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        return false;
    }

  private:
    void Serve(Helper* helper) {
        for (;;) {
            helper->task();
            std::unique_lock<std::mutex> lock(m_mutex);
            helper->task = nullptr;
            m_idle.push_back(helper);
            // The wait lets go of the lock, and a spurious wake-up finds no task and sleeps on.
            helper->woken.wait(lock, [helper] { return static_cast<bool>(helper->task); });
        }
    }

    std::mutex m_mutex;
    std::vector<Helper*> m_idle;
    std::size_t m_count = 0;
};

}  // namespace

bool StartOnHelper(std::function<void()> task) {
    // Never destroyed: its helpers wait to the process's end.
    static CHelpers& helpers = *new CHelpers;
    return helpers.Start(task);
}

bool CHelperGroup::Start(std::function<void()> task) {
    // Held across the start: a task that ends at once must wait here to count itself, so m_ended
    // never passes m_started.
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool started = StartOnHelper([this, task = std::move(task)] {
        task();
        // Told under the lock: once it is let go, the group may be gone.
        std::lock_guard<std::mutex> ending(m_mutex);
        ++m_ended;
        m_taskEnded.notify_all();
    });
    if (started)
        ++m_started;
    return started;
}

void CHelperGroup::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_taskEnded.wait(lock, [this] { return m_ended == m_started; });
}

}  // namespace platform
