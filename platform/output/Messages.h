#pragma once
// How an "Error: ..." message reaches the user. The command-line generator
// prints it, the desktop program shows a message box, tests collect it.
#include <functional>
#include <string>
#include <vector>

namespace platform {

using ErrorSink = std::function<void(const std::string& text)>;

// Delivers one message to the installed sink (standard error when none is).
void ReportError(const std::string& text);

// Installs a sink and returns the previous one.
ErrorSink InstallErrorSink(ErrorSink sink);

// Collects every message reported while it lives, then restores the sink.
// Sink() collects too, for a run that is handed its own.
class ErrorCollector {
  public:
    ErrorCollector();
    ~ErrorCollector();
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    ErrorSink Sink() {
        return [this](const std::string& text) { m_messages.push_back(text); };
    }
    const std::vector<std::string>& Messages() const { return m_messages; }

  private:
    std::vector<std::string> m_messages;
    ErrorSink m_previous;
};

}  // namespace platform
