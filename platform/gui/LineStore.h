#pragma once
// Lines of bytes, appended one after another and never changed: the bytes in
// blocks that never move once filled, a 4-byte start per line within its
// block and the index of each block's first line, so that a text of any size
// costs little more than its bytes and grows without copying what it holds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class CLineStore {
  public:
    void Clear();
    // A line, with room for it to grow to room bytes by Extend.
    void Append(std::string_view line, size_t room = 0);
    // More bytes at the end of the last line.
    void Extend(std::string_view more);
    size_t Count() const { return m_count; }
    // Good until the next Append.
    std::string_view Line(size_t index) const;
    // The bytes of all lines, one after another.
    size_t Bytes() const { return m_bytes; }
    // What the store holds, blocks and indexes with their spare room.
    size_t Capacity() const;

    // Each block's lines back to back, in order, for taking the whole text.
    template <typename Visit>
    void ForEachBlock(Visit visit) const {
        for (const Block& block : m_blocks)
            visit(std::string_view(block.bytes));
    }

  private:
    struct Block {
        std::string bytes;
        std::vector<std::uint32_t> starts;
        size_t firstLine = 0;
    };
    void CloseLastBlock();

    std::vector<Block> m_blocks;
    size_t m_count = 0;
    size_t m_bytes = 0;
    // The block of the last line asked for: lines are mostly asked for in order.
    mutable size_t m_lastBlock = 0;
};

}  // namespace gui
