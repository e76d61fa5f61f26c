/*
 * Keeps a list of project paths, latest first, under one QSettings key. Add, Remove and
 * DropMissing each load the list through Paths, change that copy and write it back whole through
 * Store, so no list is held between calls. The settings object must not be null.
 */
#include "app/RecentProjects.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <algorithm>

#include "platform/gui/TextEncoding.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/output/RunContext.h"

namespace {

constexpr const char* kKey = "RecentProjects/files";

// Paths are bytes; kept as such, so that any name comes back as it was.
QVariant ToSetting(const std::vector<std::string>& paths) {
    QVariantList list;
    for (const std::string& path : paths)
        list.push_back(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    return list;
}

// A missing key gives an empty list, and empty entries are skipped.
std::vector<std::string> FromSetting(const QVariant& value) {
    std::vector<std::string> paths;
    for (const QVariant& entry : value.toList()) {
        const QByteArray bytes = entry.toByteArray();
        if (!bytes.isEmpty())
            paths.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return paths;
}

}  // namespace

CRecentProjects::CRecentProjects(std::unique_ptr<QSettings> settings)
    : m_pSettings(std::move(settings)) {}

std::unique_ptr<QSettings> CRecentProjects::UserSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Morvalen",
                                       "morvalen");
}

std::vector<std::string> CRecentProjects::Paths() const {
    // Picks up what another running instance has written since the last read.
    m_pSettings->sync();
    std::vector<std::string> paths = FromSetting(m_pSettings->value(kKey));
    if (paths.size() > kMost)
        paths.resize(kMost);
    return paths;
}

bool CRecentProjects::Exists(const std::string& hostPath) {
    platform::FileStatus status;
    // A status query that fails counts as no file, so DropMissing drops such an entry too.
    return !platform::InstalledContext().Files().Status(hostPath, status).Failed() &&
           status.exists && status.regular;
}

void CRecentProjects::Add(const std::string& path) {
    if (path.empty())
        return;
    platform::FileSystem& files = platform::InstalledContext().Files();
    const std::string host = platform::HostPath(files, path);
    if (!Exists(host))
        return;
    // Made absolute and clean through the toolkit's strings only where they
    // keep every byte: a name that is no UTF-8 is kept as the host gave it.
    std::string full = host;
    if (gui::IsValidUtf8(host)) {
        const QString absolute =
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(host))).absoluteFilePath();
        full = QFile::encodeName(QDir::cleanPath(absolute)).toStdString();
    }
    std::vector<std::string> paths = Paths();
    // Erased before it is inserted, so a path is listed once: adding C to A, B, C gives C, A, B.
    std::erase(paths, full);
    paths.insert(paths.begin(), full);
    // A new path on a full list makes nine entries; the oldest falls off the end.
    if (paths.size() > kMost)
        paths.resize(kMost);
    Store(paths);
}

// Compares byte for byte, so hostPath must be spelled as Paths returns it; nothing is written when
// no entry matches.
void CRecentProjects::Remove(const std::string& hostPath) {
    std::vector<std::string> paths = Paths();
    if (std::erase(paths, hostPath) > 0)
        Store(paths);
}

std::vector<std::string> CRecentProjects::DropMissing() {
    std::vector<std::string> paths = Paths();
    const size_t before = paths.size();
    std::erase_if(paths, [](const std::string& path) { return !Exists(path); });
    if (paths.size() != before)
        Store(paths);
    return paths;
}

void CRecentProjects::Store(const std::vector<std::string>& paths) {
    m_pSettings->setValue(kKey, ToSetting(paths));
    // Writes at once, so that the next sync in another instance sees the change.
    m_pSettings->sync();
}
