#pragma once
// Files as the Windows tests set them up and look at them: with the system's
// wide calls in their long-path form, so that paths past MAX_PATH work too,
// and the attributes and times that the portable helpers do not reach.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Text in the ANSI code page, as programs of this host take it in main's
// argv, and back.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

// The path with every '/' a backslash.
std::string Backslashed(std::string path);

// The absolute "\\?\" form of a host path, which no length limit applies to.
std::wstring LongPath(const std::string& hostPath);

// These throw std::runtime_error, with the system's reason, when they fail.
std::string ReadLong(const std::string& hostPath);
void WriteLong(const std::string& hostPath, const std::string& bytes);
void MakeDirectoryLong(const std::string& hostPath);
bool ExistsLong(const std::string& hostPath);
// Sorted, without "." and "..".
std::vector<std::string> NamesIn(const std::string& directory);
// Removes a directory with all it holds, write-protected files too.
void RemoveTree(const std::string& hostPath);

void SetReadOnly(const std::string& hostPath, bool readOnly = true);

// Which file a path names and when it was last written.
struct FileStamp {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t lastWrite = 0;  // 100-nanosecond units since 1601 (UTC)
};
FileStamp StampOf(const std::string& hostPath);
void SetLastWriteTime(const std::string& hostPath, std::uint64_t time);
// A time long past: 2001-01-01 00:00 UTC.
constexpr std::uint64_t kLongAgo = 126227808000000000ull;

// A file held open as another program may hold it: with sharing refused,
// nobody else may open it while it lives.
class ExclusivelyOpen {
  public:
    explicit ExclusivelyOpen(const std::string& hostPath);
    ~ExclusivelyOpen();
    ExclusivelyOpen(const ExclusivelyOpen&) = delete;
    ExclusivelyOpen& operator=(const ExclusivelyOpen&) = delete;

  private:
    void* m_handle;
};

}  // namespace testing_support
