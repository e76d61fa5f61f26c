/*
 * Routes each error text to one process-wide sink, or to standard error as a line when none is
 * installed.
 */
#include "platform/output/Messages.h"

#include <cstdio>

namespace platform {

namespace {

ErrorSink& CurrentSink() {
    static ErrorSink sink;
    return sink;
}

}  // namespace

void ReportError(const std::string& text) {
    if (CurrentSink()) {
        CurrentSink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

ErrorSink InstallErrorSink(ErrorSink sink) {
    ErrorSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

ErrorCollector::ErrorCollector()
    : m_previous(
          InstallErrorSink([this](const std::string& text) { m_messages.push_back(text); })) {}

// Puts back the sink found at construction, so nested collectors must end in reverse order of
// their making.
ErrorCollector::~ErrorCollector() {
    InstallErrorSink(std::move(m_previous));
}

}  // namespace platform
