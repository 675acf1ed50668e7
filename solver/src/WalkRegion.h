// Where the player can walk on a board without changing anything but its own place: a plain step
// is a press from a Player cell onto a Floor cell, which leaves Floor behind and nothing else,
// so the cells so reached are the Floor cells joined to the player's through Floor. A step back
// is a plain step too, so the walk between two of them is as long either way.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora::detail {

// A set of cells, bit x of row y the cell (x, y): four rows to a word.
struct CellBits {
  std::array<std::uint64_t, 4> words{};

  static constexpr CellBits One(std::size_t cell) {
    CellBits one;
    one.words[cell / 64] = std::uint64_t{1} << (cell % 64);
    return one;
  }
  constexpr bool Empty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
  constexpr bool Has(std::size_t cell) const { return (words[cell / 64] >> (cell % 64)) & 1U; }
  constexpr CellBits operator|(const CellBits& other) const {
    CellBits result;
    for (std::size_t i = 0; i < words.size(); ++i) result.words[i] = words[i] | other.words[i];
    return result;
  }
  constexpr CellBits operator&(const CellBits& other) const {
    CellBits result;
    for (std::size_t i = 0; i < words.size(); ++i) result.words[i] = words[i] & other.words[i];
    return result;
  }
  constexpr CellBits operator~() const {
    CellBits result;
    for (std::size_t i = 0; i < words.size(); ++i) result.words[i] = ~words[i];
    return result;
  }
  // Each cell moved one row up or down, or one column left or right (across the ends of the
  // rows: the caller masks the column that wraps).
  constexpr CellBits Up() const { return Shifted(-static_cast<int>(boardSize)); }
  constexpr CellBits Down() const { return Shifted(static_cast<int>(boardSize)); }
  constexpr CellBits Left() const { return Shifted(-1); }
  constexpr CellBits Right() const { return Shifted(1); }

  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t word = 0; word < words.size(); ++word) {
      for (std::uint64_t bits = words[word]; bits != 0; bits &= bits - 1) {
        visit(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      }
    }
  }

 private:
  // Towards higher cells by `by`, or lower ones by -by (1 to 63).
  constexpr CellBits Shifted(int by) const {
    CellBits result;
    if (by > 0) {
      const auto n = static_cast<unsigned>(by);
      for (std::size_t i = 0; i < words.size(); ++i) {
        result.words[i] = words[i] << n | (i == 0 ? 0 : words[i - 1] >> (64 - n));
      }
    } else {
      const auto n = static_cast<unsigned>(-by);
      for (std::size_t i = 0; i < words.size(); ++i) {
        result.words[i] = words[i] >> n | (i + 1 == words.size() ? 0 : words[i + 1] << (64 - n));
      }
    }
    return result;
  }
};

constexpr CellBits Column(std::size_t x) {
  CellBits column;
  for (std::size_t y = 0; y < boardSize; ++y) {
    column.words[(y * boardSize + x) / 64] |= std::uint64_t{1} << ((y * boardSize + x) % 64);
  }
  return column;
}
inline constexpr CellBits notLeftmost = ~Column(0);
inline constexpr CellBits notRightmost = ~Column(boardSize - 1);

class WalkRegion {
 public:
  static constexpr std::uint16_t outside = 0xFFFF;

  // The cells that plain steps reach from `cell`, where the player stands on `board`, with the
  // fewest steps to each; `cell` alone where it does not hold Player (crumbling floor, say).
  // Found a whole step at a time on the board's cells as bits: a room is crossed in a few dozen
  // steps, where a cell at a time would branch on every neighbour of every cell. The steps to
  // each cell are written out only when asked for: the search asks for the presses that leave
  // the region, which carry their steps.
  void From(const Board& board, std::size_t cell) {
    if (written_) {
      for (const std::uint8_t reached : cells_) steps_[reached] = outside;
      cells_.clear();
      written_ = false;
    }
    leaves_.clear();
    layers_.clear();
    const CellBits floor = board.cells[cell] == Player ? FloorOf(board) : CellBits{};
    CellBits reached = CellBits::One(cell);
    layers_.push_back(reached);
    for (;;) {
      const CellBits& last = layers_.back();
      const CellBits next =
          (last.Up() | last.Down() | (last.Left() & notRightmost) | (last.Right() & notLeftmost)) &
          floor & ~reached;
      if (next.Empty()) break;
      reached = reached | next;
      layers_.push_back(next);
    }
    // A press leaves the region where the cell it leads to is on the board and not reached.
    const CellBits out = ~reached;
    const std::array<CellBits, 4> leaving{reached & out.Down(), reached & out.Left() & notRightmost,
                                          reached & out.Up(), reached & out.Right() & notLeftmost};
    const CellBits anyLeaving = leaving[0] | leaving[1] | leaving[2] | leaving[3];
    for (std::size_t steps = 0; steps < layers_.size(); ++steps) {
      (layers_[steps] & anyLeaving).ForEach([&](std::size_t at) {
        for (const Direction direction : directions) {
          if (leaving[static_cast<std::size_t>(direction)].Has(at)) {
            leaves_.push_back(
                Leave{static_cast<std::uint8_t>(at), direction, static_cast<std::uint16_t>(steps)});
          }
        }
      });
    }
  }

  // A press that leads out of the region: from `cell`, `steps` plain steps from the first, the
  // key of `direction`, towards a cell on the board that is not in the region.
  struct Leave {
    std::uint8_t cell;
    Direction direction;
    std::uint16_t steps;
  };
  // Every such press, by its steps: the cheaper children first.
  const std::vector<Leave>& leaves() const { return leaves_; }

  // By their steps from the first, that one first.
  const std::vector<std::uint8_t>& cells() const { return Written().cells_; }
  // Fewest plain steps to `cell`, or outside.
  std::uint16_t Steps(std::size_t cell) const { return Written().steps_[cell]; }
  bool Holds(std::size_t cell) const { return Steps(cell) != outside; }

  // The keys of a shortest walk from `cell` to the first cell, appended to `keys`: at each cell
  // the first direction (in the order of `directions`) that comes a step nearer.
  void AppendWalkFrom(std::size_t cell, std::vector<KeyCode>& keys) const {
    const std::array<std::uint16_t, cellCount>& steps = Written().steps_;
    while (steps[cell] != 0) {
      for (const Direction direction : directions) {
        const int next = Beyond(cell, direction);
        if (next == offBoard || steps[static_cast<std::size_t>(next)] + 1 != steps[cell]) {
          continue;
        }
        keys.push_back(KeyOf(direction));
        cell = static_cast<std::size_t>(next);
        break;
      }
    }
  }

 private:
  // Eight cells at a time: a byte's top bit marks a Floor (0) byte, and one multiplication
  // gathers the eight marks into a byte.
  static CellBits FloorOf(const Board& board) {
    static_assert(Floor == 0 && cellCount % 64 == 0);
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t gather = 0x0102040810204080ULL;
    CellBits floor;
    for (std::size_t cell = 0; cell < cellCount; cell += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, board.cells.data() + cell, sizeof eight);
      const std::uint64_t zero = ~(((eight & low7) + low7) | eight | low7);
      floor.words[cell / 64] |= ((zero >> 7) * gather >> 56) << (cell % 64);
    }
    return floor;
  }

  // The steps to each cell and the cells in their order, from the layers.
  const WalkRegion& Written() const {
    if (!written_) {
      for (std::size_t steps = 0; steps < layers_.size(); ++steps) {
        layers_[steps].ForEach([&](std::size_t at) {
          steps_[at] = static_cast<std::uint16_t>(steps);
          cells_.push_back(static_cast<std::uint8_t>(at));
        });
      }
      written_ = true;
    }
    return *this;
  }

  std::vector<Leave> leaves_;
  std::vector<CellBits> layers_;  // the cells first reached after each number of steps
  mutable bool written_ = false;  // whether steps_ and cells_ are the layers'
  mutable std::array<std::uint16_t, cellCount> steps_ = Outside();
  mutable std::vector<std::uint8_t> cells_;

  static constexpr std::array<std::uint16_t, cellCount> Outside() {
    std::array<std::uint16_t, cellCount> steps{};
    steps.fill(outside);
    return steps;
  }
};

}  // namespace velmora::detail
