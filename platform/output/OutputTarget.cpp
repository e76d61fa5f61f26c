/*
 * Gathers generated files in memory. Bytes pile up in a delivery and reach the target's list only
 * at Finish, so a dropped delivery leaves nothing there. The run and its deliveries refer to that
 * list, so the target must outlive them.
 */
#include "platform/output/OutputTarget.h"

namespace platform {

namespace {

class CMemoryDelivery : public COutputDelivery {
  public:
    CMemoryDelivery(std::vector<CMemoryTarget::File>& files, std::string path)
        : m_files(files), m_path(std::move(path)) {}
    void MarkClockBytes(std::uint64_t, std::size_t) override {}
    void Take(std::string_view bytes) override { m_bytes += bytes; }
    std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece, std::size_t size) override {
        Take(std::string_view(piece.get(), size));
        // Take has copied the bytes, so the same buffer can be filled again at once.
        return piece;
    }
    bool Finish() override {
        // Moves path and bytes out, so a delivery is finished once.
        m_files.push_back({std::move(m_path), std::move(m_bytes)});
        return true;
    }

  private:
    std::vector<CMemoryTarget::File>& m_files;
    std::string m_path;
    std::string m_bytes;
};

class CMemoryRun : public COutputRun {
  public:
    explicit CMemoryRun(std::vector<CMemoryTarget::File>& files) : m_files(files) {}
    std::unique_ptr<COutputDelivery> Open(const OutputFileRequest& file) override {
        return std::make_unique<CMemoryDelivery>(m_files, file.path);
    }

  private:
    std::vector<CMemoryTarget::File>& m_files;
};

}  // namespace

std::unique_ptr<COutputRun> CMemoryTarget::BeginRun(const CRunContext&,
                                                    const std::vector<std::string>&) {
    return std::make_unique<CMemoryRun>(m_files);
}

std::string CMemoryTarget::BytesOf(std::string_view path) const {
    // Searched from the back: a path finished first with "1" and then with "2" gives "2".
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
        if (it->path == path)
            return it->bytes;
    }
    return std::string();
}

}  // namespace platform
