/*
 * Hands trace text to the installed sink, or without one to standard error if the environment asks
 * for it. The sink is one process-wide value that a TraceRecorder replaces and puts back, so
 * nested recorders must end in reverse order.
 */
#include "platform/output/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

TraceSink& CurrentSink() {
    static TraceSink sink;
    return sink;
}

bool EnvironmentAsksForTrace() {
    // Evaluated once, so changing the variable after the first query has no effect.
    static const bool wanted = [] {
        const char* value = std::getenv("MORVALEN_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return wanted;
}

}  // namespace

bool TraceEnabled() {
    return CurrentSink() || EnvironmentAsksForTrace();
}

void TraceText(const std::string& text) {
    if (CurrentSink())
        CurrentSink()(text);
    else if (EnvironmentAsksForTrace())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

TraceSink InstallTraceSink(TraceSink sink) {
    TraceSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

// m_lines is declared before m_previous, so it already exists when the sink that fills it is
// installed.
TraceRecorder::TraceRecorder()
    : m_previous(InstallTraceSink([this](const std::string& text) { m_lines.push_back(text); })) {}

TraceRecorder::~TraceRecorder() {
    InstallTraceSink(std::move(m_previous));
}

}  // namespace platform
