#pragma once
// The projects opened last, for File > Open Recent: at most eight host paths,
// the latest first, kept by the toolkit's settings class (in the program, the
// user's configuration directory; a test gives a file of its own).
#include <QSettings>
#include <memory>
#include <string>
#include <vector>

class CRecentProjects {
  public:
    static constexpr size_t kMost = 8;

    explicit CRecentProjects(std::unique_ptr<QSettings> settings);

    // The settings of the user running the program: Morvalen/morvalen.ini in
    // the configuration directory ($XDG_CONFIG_HOME, by default ~/.config).
    static std::unique_ptr<QSettings> UserSettings();

    // The latest first.
    std::vector<std::string> Paths() const;
    // A project file just opened or written (a Windows path as the model
    // spells it, or a host path): it goes to the top as the absolute host path
    // it names, once. A path that names no file is not kept.
    void Add(const std::string& path);
    void Remove(const std::string& hostPath);
    // Drops the entries whose files are gone and gives the rest.
    std::vector<std::string> DropMissing();

    // A regular file is there.
    static bool Exists(const std::string& hostPath);

  private:
    void Store(const std::vector<std::string>& paths);

    std::unique_ptr<QSettings> m_pSettings;
};
