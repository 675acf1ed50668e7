// Packs a game state (board and recorded position) into a few 64-bit words, and back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "CodecFailure.h"
#include "Position.h"
#include "velmora/Board.h"

namespace velmora::detail {

// The compact layout stores, for each cell that can ever change, the index of its code in the
// short list of codes that cell can hold, plus the position. The player's own code at the
// position is not stored in the cell but as a two-bit mark next to the position, which keeps
// most cells down to one bit (Floor or Block) instead of two. The wide layout stores the board
// as it is. Both start from the same level: cells that never change come from it.
class StateCodec {
 public:
  StateCodec(const Board& level, Position start, bool wide);

  int words() const { return words_; }
  bool wide() const { return wide_; }

  // Writes the key of (board, position) into key[0..words()). Throws CodecFailure if a cell
  // holds a code that its layout does not allow for, or a cell that never changes has changed.
  void Encode(const Board& board, Position position, std::uint64_t* key) const;

  // One bit per cell, set where two boards differ.
  using CellMask = std::array<std::uint64_t, cellCount / 64>;
  static CellMask ChangedCells(const Board& before, const Board& after);

  // Like Encode, for a board `after` that differs from the state of `beforeKey` in the
  // `changed` cells: only those and the two positions are rewritten. Returns false, and writes
  // nothing, when no cell and not the position changed.
  bool Update(Position beforePosition, const std::uint64_t* beforeKey, const Board& after,
              Position afterPosition, const CellMask& changed, std::uint64_t* key) const;

  // Rebuilds the board and position of a key.
  void Decode(const std::uint64_t* key, Board& board, Position& position) const;

  // Compact layout only: turns `board`, which shows the state of key `from`, into the board of
  // key `to` and sets `position` to its position. Rewrites only the cells whose fields differ
  // and the two position cells, and returns those cells.
  CellMask Redecode(const std::uint64_t* from, const std::uint64_t* to, Board& board,
                    Position& position) const;

 private:
  // More codes than any cell can come to hold besides the player's own (four at most).
  static constexpr std::size_t maxCodesPerCell = 8;
  struct Slot {
    std::uint8_t cell;                            // linear index of the cell
    std::uint8_t word;                            // which key word holds it
    std::uint8_t shift;                           // bit offset within that word
    std::uint8_t width;                           // bits
    std::uint8_t mask;                            // (1 << width) - 1
    std::uint8_t count;                           // how many codes the cell can hold
    std::array<TileCode, maxCodesPerCell> codes;  // index -> code
  };
  static constexpr std::uint16_t noSlot = 0xFFFF;

  inline void EncodeCell(const Board& board, Position position, std::size_t cell,
                         std::uint64_t* key) const;
  static std::uint64_t PlayerMark(const Board& board, Position position);
  // The code that cell's field in key stands for, leaving the player's mark aside.
  TileCode FieldCode(const std::uint64_t* key, std::size_t cell) const;

  Board level_;
  Board base_;  // the level with every stored cell at its code of index 0
  bool wide_;
  int words_ = 0;
  std::vector<Slot> slots_;
  std::array<std::uint16_t, cellCount> slotOfCell_{};  // index into slots_, or noSlot
  std::vector<std::uint16_t> slotOfBit_;               // which slot a bit of the key belongs to
};

}  // namespace velmora::detail
