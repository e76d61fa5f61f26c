/*
 * Makes names for temporary files that carry the writing process's id and start time, and later
 * reads such names back to delete the files of processes that have ended. The printing and the
 * parsing share one fixed layout, so both must change together.
 */
#include "platform/output/TemporaryFiles.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/host/Paths.h"
#include "platform/host/Process.h"

namespace platform {

namespace {

constexpr std::string_view kPrefix = ".morvalen-";
// ".morvalen-" + 8 hex digits of the process id + "-" + 16 of its start time + "-XXXXXX".
constexpr std::size_t kNameLength = kPrefix.size() + 8 + 1 + 16 + 1 + 6;

// Takes lower-case digits only, as PRIx32 and PRIx64 print them: "1f" gives 1 * 16 + 15 = 31. The
// callers pass at most 16 digits, which just fit 64 bits.
bool ParseHex(std::string_view text, std::uint64_t& value) {
    value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

// Whether name is a temporary of a process that has ended.
bool IsStale(std::string_view name) {
    // The exact length makes the fixed offsets below valid: past the prefix, the id is at 0 to 7,
    // the start time at 9 to 24, and dashes at 8 and 25.
    if (name.size() != kNameLength || !name.starts_with(kPrefix))
        return false;
    name.remove_prefix(kPrefix.size());
    std::uint64_t id = 0;
    ProcessIdentity process;
    if (!ParseHex(name.substr(0, 8), id) || name[8] != '-' ||
        !ParseHex(name.substr(9, 16), process.started) || name[25] != '-')
        return false;
    process.id = static_cast<std::uint32_t>(id);
    return HasEnded(process);
}

}  // namespace

std::string TemporaryNamePattern() {
    const ProcessIdentity self = ThisProcess();
    char name[kNameLength + 1];
    std::snprintf(name, sizeof name, "%.*s%08" PRIx32 "-%016" PRIx64 "-XXXXXX",
                  static_cast<int>(kPrefix.size()), kPrefix.data(), self.id, self.started);
    return name;
}

void RemoveStaleTemporaries(FileSystem& files, const std::string& directory) {
    std::vector<std::string> names;
    if (files.ListDirectory(directory, names).Failed())
        return;
    for (const std::string& name : names) {
        if (IsStale(name))
            files.Remove(JoinHostPath(directory, name));
    }
}

}  // namespace platform
