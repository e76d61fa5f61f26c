/*
 * Builds changed copies of a context and keeps one process-wide pointer to the context in force.
 * InstalledContext follows that pointer, or falls back to a disk-backed default, so what
 * InstallContext sets counts from the next call on.
 */
#include "platform/output/RunContext.h"

#include "platform/output/DiskTarget.h"

namespace platform {

namespace {

const CRunContext*& Installed() {
    static const CRunContext* installed = nullptr;
    return installed;
}

}  // namespace

void CRunContext::ReportError(const std::string& text) const {
    if (m_errors)
        m_errors(text);
    else
        platform::ReportError(text);
}

CRunContext CRunContext::WithTarget(COutputTarget& target) const {
    CRunContext context = *this;
    context.m_target = &target;
    return context;
}

CRunContext CRunContext::WithFiles(FileSystem& files) const {
    CRunContext context = *this;
    context.m_files = &files;
    return context;
}

CRunContext CRunContext::WithClock(ClockSource clock) const {
    CRunContext context = *this;
    context.m_clock = std::move(clock);
    return context;
}

CRunContext CRunContext::WithErrors(ErrorSink errors) const {
    CRunContext context = *this;
    context.m_errors = std::move(errors);
    return context;
}

// The default is built at the first call, disk before host, because host keeps a pointer to disk.
const CRunContext& InstalledContext() {
    static CDiskTarget disk;
    static const CRunContext host(disk);
    return Installed() != nullptr ? *Installed() : host;
}

// Only the pointer is stored, so the context must outlive its installation; handing the returned
// pointer back, null included, restores the earlier state.
const CRunContext* InstallContext(const CRunContext* context) {
    const CRunContext* previous = Installed();
    Installed() = context;
    return previous;
}

}  // namespace platform
