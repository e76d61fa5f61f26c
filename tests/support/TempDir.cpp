/*
 * Gives tests a scratch directory, a scoped change of the current directory, and helpers that
 * read, write and list in one call. TempDir claims a random name by creating it; its destructor
 * tries a plain removal first and loosens permissions inside only if that fails. The current
 * directory belongs to the whole process, so ScopedCurrentDirectory affects every thread and every
 * relative path. Declared after a TempDir it enters, it leaves that directory before the removal
 * begins.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testing_support {

TempDir::TempDir() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded per process: test programs run side by side under ctest -j.
    static std::mt19937_64 random{std::random_device{}()};
    // Drawing a number changes the generator, which all threads of the process share.
    static std::mutex randomInUse;
    // Both bounds are inclusive and sizeof counts the closing NUL: 63 - 2 = 61, the index of '9'.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "morvalen-test-";
        {
            std::lock_guard<std::mutex> lock(randomInUse);
            for (int i = 0; i < 6; ++i)
                name += kLetters[pick(random)];
        }
        const std::filesystem::path path = base / name;
        std::error_code error;
        // True only if this call made the directory, so creating it is also the claim on the name.
        if (std::filesystem::create_directory(path, error)) {
            // Only its owner may look inside, whatever the umask.
            std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            if (error) {
                // A constructor that throws gets no destructor call, so the directory is removed
                // here.
                std::filesystem::remove(path, error);
                throw std::runtime_error("cannot restrict " + path.string());
            }
            m_path = path.string();
            return;
        }
        // The name is taken, by another run or another test: try the next.
        if (!error || error == std::errc::file_exists)
            continue;
        throw std::runtime_error("cannot make a directory in " + base.string() + ": " +
                                 error.message());
    }
    throw std::runtime_error("no free name for a directory in " + base.string());
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Write-protected test files and directories must not stop the clean-up.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // The error form returns -1 on failure and otherwise a count, which is 0 if the directory is
    // already gone.
    if (std::filesystem::remove_all(m_path, ignored) != static_cast<std::uintmax_t>(-1))
        return;
    // Some hosts refuse to remove a write-protected file, and none empties a
    // directory it may not write: everything inside is made the owner's first.
    namespace fs = std::filesystem;
    // Kept apart from ignored, which the loop body overwrites: a failed permission change must not
    // end the walk.
    std::error_code walking;
    fs::recursive_directory_iterator it(m_path, fs::directory_options::skip_permission_denied,
                                        walking);
    for (; !walking && it != fs::recursive_directory_iterator(); it.increment(walking)) {
        // permissions follows links, so a link's target, perhaps outside the tree, would be
        // changed. A directory gets its rights before increment descends into it.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ignored);
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& path)
    : m_previous(std::filesystem::current_path().string()) {
    std::filesystem::current_path(path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    std::filesystem::current_path(m_previous);
}

std::string ReadBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + hostPath);
    std::ostringstream bytes;
    // An empty file sets failbit on bytes, but str() still returns the empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& hostPath, const std::string& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + hostPath);
}

bool PathExists(const std::string& hostPath) {
    std::error_code ignored;
    // symlink_status looks at the link itself, so a dangling link exists.
    return std::filesystem::exists(std::filesystem::symlink_status(hostPath, ignored));
}

std::vector<std::string> ListDirectory(const std::string& hostPath) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
