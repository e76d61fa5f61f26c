#include "platform/output/OutputTarget.h"

#include "platform/output/DiskTarget.h"

namespace platform {

namespace {

COutputTarget*& InstalledTarget() {
    static COutputTarget* target = nullptr;
    return target;
}

class CMemoryDelivery : public COutputDelivery {
  public:
    CMemoryDelivery(std::vector<CMemoryTarget::File>& files, std::string path)
        : m_files(files), m_path(std::move(path)) {}
    void Take(std::string_view bytes) override { m_bytes += bytes; }
    void Finish() override { m_files.push_back({std::move(m_path), std::move(m_bytes)}); }

  private:
    std::vector<CMemoryTarget::File>& m_files;
    std::string m_path;
    std::string m_bytes;
};

}  // namespace

COutputTarget* SetOutputTarget(COutputTarget* target) {
    COutputTarget* previous = InstalledTarget();
    InstalledTarget() = target;
    return previous;
}

COutputTarget& CurrentOutputTarget() {
    static CDiskTarget disk;
    return InstalledTarget() != nullptr ? *InstalledTarget() : disk;
}

std::unique_ptr<COutputDelivery> CMemoryTarget::Open(const OutputFileRequest& file) {
    return std::make_unique<CMemoryDelivery>(m_files, file.path);
}

std::string CMemoryTarget::BytesOf(std::string_view path) const {
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
        if (it->path == path)
            return it->bytes;
    }
    return std::string();
}

}  // namespace platform
