// Packs a state into one or two 64-bit words: the blocks as the rank of the set of cells they
// stand on, filled water and sockets likewise, the few other cells that change as bit fields.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "CodecFailure.h"
#include "Position.h"
#include "velmora/Board.h"

namespace velmora::detail {

__extension__ typedef unsigned __int128 Wide128;

class PackedCodec {
 public:
  // Throws CodecFailure when the states of the level need more than two words.
  PackedCodec(const Board& level, Position start);

  int words() const { return words_; }
  int bits() const { return bits_; }

  // Throws CodecFailure if the board shows a cell outside what the layout allows for.
  void Encode(const Board& board, Position position, std::uint64_t* key) const;
  void Decode(const std::uint64_t* key, Board& board, Position& position) const;
  // Like Encode, for `board`, which one press made from `before`, the board of `beforeKey`:
  // where no block moved and no sink filled, only the cells that changed are written.
  void Update(const std::uint64_t* beforeKey, const Board& before, const Board& board,
              Position position, std::uint64_t* key) const;
  static std::size_t PositionCell(const std::uint64_t* key) { return key[0] & 0xFF; }

 private:
  // A cell whose other codes take bits of their own: index into `codes`, 0 for a block.
  struct Field {
    std::uint8_t cell;
    std::uint8_t shift;  // within the low 64 bits of the value
    std::uint8_t count;
    bool blockCell;  // whether a block may stand on it
    std::array<TileCode, 8> codes;
  };
  // A set of at most `most` cells out of `cells`, as a rank among all such sets.
  struct Subset {
    std::vector<std::uint8_t> cells;              // in board order
    std::array<std::uint8_t, cellCount> index{};  // cell -> position in `cells`
    int most = 0;
    std::vector<Wide128> offset;  // offset[k]: how many sets have fewer than k cells
    int shift = 0;
    int width = 0;
  };

  void SetUpSubset(Subset& subset, int most, int& shift);
  Wide128 Rank(const Subset& subset, const std::array<std::uint64_t, 4>& members) const;
  void Unrank(const Subset& subset, Wide128 rank, Board& board, const Board& codes) const;
  Wide128 Choose(int n, int k) const {
    return choose_[static_cast<std::size_t>(n) * chooseWidth_ + static_cast<std::size_t>(k)];
  }

  Board level_;
  Board base_;    // what each cell holds with no block, no filled sink and every field at 0
  Board filled_;  // what a sink holds once filled
  std::array<std::uint64_t, 4> staticMask_{};  // cells that never change
  std::array<std::uint64_t, 4> plainMask_{};   // block cells that are otherwise fixed
  std::array<std::uint64_t, 4> fieldMask_{};
  std::array<std::uint64_t, 4> sinkMask_{};
  std::array<std::uint64_t, 4> blockMask_{};
  std::vector<Field> fields_;
  std::array<std::uint16_t, cellCount> fieldOf_{};  // cell -> index into fields_ + 1, or 0
  Subset blocks_;
  Subset sinks_;
  std::vector<Wide128> choose_;
  std::size_t chooseWidth_ = 0;
  int bits_ = 0;
  int words_ = 1;
};

}  // namespace velmora::detail
