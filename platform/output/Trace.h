#pragma once
// The developer-only trace channel. Users never see it: it is silent unless
// MORVALEN_TRACE=1 is set in the environment (then it goes to standard error)
// or a test installs a sink.
#include <functional>
#include <string>
#include <vector>

#include "platform/output/Format.h"

namespace platform {

using TraceSink = std::function<void(const std::string& text)>;

bool TraceEnabled();
void TraceText(const std::string& text);

template <typename... Args>
void Trace(std::string_view format, const Args&... args) {
    if (TraceEnabled())
        TraceText(Format(format, args...));
}

TraceSink InstallTraceSink(TraceSink sink);

// Records every trace text while it lives, then restores the sink.
class TraceRecorder {
  public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }

  private:
    std::vector<std::string> m_lines;
    TraceSink m_previous;
};

}  // namespace platform
