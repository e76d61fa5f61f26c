#include "platform/gui/LineStore.h"

#include <algorithm>
#include <limits>

namespace gui {

namespace {

// Small enough that the last block's spare room is little beside a file of a few megabytes.
constexpr size_t kBlockSize = size_t{1} << 20;

}  // namespace

void CLineStore::Clear() {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_count = 0;
    m_bytes = 0;
    m_lastBlock = 0;
}

void CLineStore::CloseLastBlock() {
    if (m_blocks.empty())
        return;
    Block& block = m_blocks.back();
    block.starts.shrink_to_fit();
    // Left mostly empty by a line too long for it: the room goes back.
    if (block.bytes.size() < block.bytes.capacity() / 2)
        block.bytes.shrink_to_fit();
}

void CLineStore::Append(std::string_view line, size_t room) {
    const size_t size = std::max(line.size(), room);
    // A start must fit its 4 bytes: a line past the first of a block starts below 4 GiB.
    if (m_blocks.empty() ||
        m_blocks.back().bytes.size() + size > m_blocks.back().bytes.capacity() ||
        m_blocks.back().bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        CloseLastBlock();
        Block& block = m_blocks.emplace_back();
        block.bytes.reserve(std::max(kBlockSize, size));
        block.firstLine = m_count;
        // About as many lines as the block before held.
        if (m_blocks.size() > 1)
            block.starts.reserve(m_blocks[m_blocks.size() - 2].starts.size());
    }
    Block& block = m_blocks.back();
    block.starts.push_back(static_cast<std::uint32_t>(block.bytes.size()));
    block.bytes.append(line);
    ++m_count;
    m_bytes += line.size();
}

void CLineStore::Extend(std::string_view more) {
    if (m_blocks.empty())
        return Append(more);
    m_blocks.back().bytes.append(more);
    m_bytes += more.size();
}

std::string_view CLineStore::Line(size_t index) const {
    if (index >= m_count)
        return {};
    if (m_lastBlock >= m_blocks.size() || index < m_blocks[m_lastBlock].firstLine ||
        index - m_blocks[m_lastBlock].firstLine >= m_blocks[m_lastBlock].starts.size()) {
        auto after = std::upper_bound(
            m_blocks.begin(), m_blocks.end(), index,
            [](size_t line, const Block& block) { return line < block.firstLine; });
        m_lastBlock = static_cast<size_t>(after - m_blocks.begin()) - 1;
    }
    const Block& block = m_blocks[m_lastBlock];
    const size_t k = index - block.firstLine;
    const size_t start = block.starts[k];
    const size_t end = k + 1 < block.starts.size() ? block.starts[k + 1] : block.bytes.size();
    return std::string_view(block.bytes).substr(start, end - start);
}

size_t CLineStore::Capacity() const {
    size_t bytes = m_blocks.capacity() * sizeof(Block);
    for (const Block& block : m_blocks)
        bytes += block.bytes.capacity() + block.starts.capacity() * sizeof(std::uint32_t);
    return bytes;
}

}  // namespace gui
