#pragma once
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under the system's temporary folder, removed with its content.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

// Makes the directory the current one while it lives.
class ScopedCurrentDirectory {
  public:
    explicit ScopedCurrentDirectory(const std::string& path);
    ~ScopedCurrentDirectory();

  private:
    std::string m_previous;
};

std::string ReadBytes(const std::string& hostPath);
void WriteBytes(const std::string& hostPath, const std::string& bytes);
bool PathExists(const std::string& hostPath);
// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDirectory(const std::string& hostPath);

}  // namespace testing_support
