// Which cells of a level can change and to what, and the bit layout that follows from it.
#include "StateCodec.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>

namespace velmora::detail {

namespace {

constexpr int positionBits = 8;
constexpr int markBits = 2;
constexpr std::uint64_t markPlayer = 1;
constexpr std::uint64_t markCrumbling = 2;
constexpr int wideWords = cellCount / 8 + 1;

using CodeSet = std::bitset<256>;

// The codes that a cell holding `code` may come to hold in one rule step. Everything the rules
// write is listed: the player enters Floor, GhostBlock and CrumblingFloor and leaves Floor or
// Wall behind; a block enters Floor and sinks into Water or locks into a Socket; a bump turns a
// SealingBlock or HiddenWall into Wall. Walls, exits, arrows, invisible walls and codes 17 to 255
// are never written, except at the position the player starts from, handled by the caller.
CodeSet NextCodes(TileCode code) {
  CodeSet next;
  switch (code) {
    case Floor: next.set(Player).set(Block); break;
    case Player: next.set(Floor); break;
    case Block: next.set(Floor); break;
    case Water: next.set(Floor); break;
    case GhostBlock: next.set(Player); break;
    case CrumblingFloor: next.set(PlayerOnCrumbling); break;
    case PlayerOnCrumbling: next.set(Wall); break;
    case SealingBlock:
    case HiddenWall:
    case Socket: next.set(Wall); break;
    default: break;
  }
  return next;
}

CodeSet Closure(CodeSet codes) {
  for (bool grew = true; grew;) {
    grew = false;
    for (int code = 0; code < 256; ++code) {
      if (!codes.test(static_cast<std::size_t>(code))) continue;
      const CodeSet more = codes | NextCodes(static_cast<TileCode>(code));
      if (more != codes) {
        codes = more;
        grew = true;
      }
    }
  }
  return codes;
}

std::size_t CellIndex(Position position) { return Board::Index(position.x, position.y); }

}  // namespace

StateCodec::StateCodec(const Board& level, Position start, bool wide)
    : level_(level), wide_(wide) {
  slotOfCell_.fill(noSlot);
  if (wide_) {
    words_ = wideWords;
    return;
  }
  int word = 0;
  int bit = positionBits + markBits;
  const std::size_t startCell = CellIndex(start);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    // A second player figure is an obstacle that nothing ever writes to: only the cell at the
    // recorded position is left by the player.
    const TileCode startCode = level.cells[cell];
    if (cell != startCell && (startCode == Player || startCode == PlayerOnCrumbling)) continue;
    CodeSet seed;
    seed.set(level.cells[cell]);
    // A key step from the start position writes Floor there whatever the cell held, so the
    // position a level without a player starts from may become anything that Floor may.
    if (cell == startCell) seed.set(Floor);
    CodeSet codes = Closure(seed);
    if (codes.count() == 1 && cell != startCell) continue;  // never changes
    // The player's own code at the position is kept in the mark, not in the cell.
    codes.reset(Player).reset(PlayerOnCrumbling);
    std::vector<TileCode> list;
    for (int code = 0; code < 256; ++code) {
      if (codes.test(static_cast<std::size_t>(code))) list.push_back(static_cast<TileCode>(code));
    }
    if (list.empty()) list.push_back(Floor);  // only ever the player's cell: index 0 unused
    if (list.size() > maxCodesPerCell) throw CodecFailure("a cell can hold too many codes");
    auto found = std::find_if(valueSets_.begin(), valueSets_.end(),
                              [&](const ValueSet& set) { return set.codes == list; });
    if (found == valueSets_.end()) {
      ValueSet set;
      set.codes = list;
      set.index.fill(noIndex);
      for (std::size_t i = 0; i < list.size(); ++i) set.index[list[i]] = static_cast<std::uint8_t>(i);
      valueSets_.push_back(set);
      found = valueSets_.end() - 1;
    }
    const auto width = static_cast<int>(std::bit_width(list.size() - 1));
    if (bit + width > 64) {
      ++word;
      bit = 0;
    }
    slotOfCell_[cell] = static_cast<std::uint8_t>(slots_.size());
    Slot slot{};
    slot.cell = static_cast<std::uint8_t>(cell);
    slot.word = static_cast<std::uint8_t>(word);
    slot.shift = static_cast<std::uint8_t>(bit);
    slot.width = static_cast<std::uint8_t>(width);
    slot.mask = static_cast<std::uint8_t>((1U << width) - 1);
    slot.valueSet = static_cast<std::uint8_t>(found - valueSets_.begin());
    std::copy(list.begin(), list.end(), slot.codes.begin());
    slots_.push_back(slot);
    bit += width;
  }
  words_ = word + 1;
}

std::uint64_t StateCodec::PlayerMark(const Board& board, Position position) {
  const TileCode code = board.cells[CellIndex(position)];
  if (code == Player) return markPlayer;
  if (code == PlayerOnCrumbling) return markCrumbling;
  return 0;
}

void StateCodec::EncodeCell(const Board& board, Position position, std::size_t cell,
                            std::uint64_t* key) const {
  const std::uint8_t slotIndex = slotOfCell_[cell];
  const TileCode code = board.cells[cell];
  if (slotIndex == noSlot) {
    if (code != level_.cells[cell]) throw CodecFailure("a cell that never changes has changed");
    return;
  }
  const Slot& slot = slots_[slotIndex];
  std::uint64_t value = 0;
  if (cell != CellIndex(position) || PlayerMark(board, position) == 0) {
    const std::uint8_t index = valueSets_[slot.valueSet].index[code];
    if (index == noIndex) throw CodecFailure("a cell holds a code its layout does not allow for");
    value = index;
  }
  const std::uint64_t mask = ((std::uint64_t{1} << slot.width) - 1) << slot.shift;
  key[slot.word] = (key[slot.word] & ~mask) | (value << slot.shift);
}

void StateCodec::Encode(const Board& board, Position position, std::uint64_t* key) const {
  if (wide_) {
    std::memcpy(key, board.cells.data(), cellCount);
    key[wideWords - 1] = CellIndex(position);
    return;
  }
  std::fill(key, key + words_, std::uint64_t{0});
  key[0] = CellIndex(position) | PlayerMark(board, position) << positionBits;
  for (std::size_t cell = 0; cell < cellCount; ++cell) EncodeCell(board, position, cell, key);
}

bool StateCodec::Update(const Board& before, Position beforePosition,
                        const std::uint64_t* beforeKey, const Board& after,
                        Position afterPosition, std::uint64_t* key) const {
  // Compare eight cells at a time; a rule step changes only a handful, and many steps none.
  constexpr std::size_t chunks = cellCount / 8;
  std::array<std::uint64_t, chunks> difference{};
  std::uint64_t anyChange = 0;
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, before.cells.data() + chunk * 8, 8);
    std::memcpy(&b, after.cells.data() + chunk * 8, 8);
    difference[chunk] = a ^ b;
    anyChange |= difference[chunk];
  }
  if (anyChange == 0 && beforePosition == afterPosition) return false;
  if (wide_) {
    Encode(after, afterPosition, key);
    return true;
  }
  std::copy(beforeKey, beforeKey + words_, key);
  constexpr std::uint64_t headerMask = (std::uint64_t{1} << (positionBits + markBits)) - 1;
  key[0] = (key[0] & ~headerMask) | CellIndex(afterPosition) |
           PlayerMark(after, afterPosition) << positionBits;
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    // Visit the differing bytes only (the first cell is the lowest byte on every target).
    for (std::uint64_t bits = difference[chunk]; bits != 0;) {
      const int byte = std::countr_zero(bits) / 8;
      bits &= ~(std::uint64_t{0xFF} << (8 * byte));
      EncodeCell(after, afterPosition, chunk * 8 + static_cast<std::size_t>(byte), key);
    }
  }
  // The mark moves with the position, so both position cells are written again.
  EncodeCell(after, afterPosition, CellIndex(beforePosition), key);
  EncodeCell(after, afterPosition, CellIndex(afterPosition), key);
  return true;
}

void StateCodec::Decode(const std::uint64_t* key, Board& board, Position& position) const {
  if (wide_) {
    std::memcpy(board.cells.data(), key, cellCount);
    const std::uint64_t index = key[wideWords - 1];
    position = {static_cast<Coord>(index % boardSize), static_cast<Coord>(index / boardSize)};
    return;
  }
  board = level_;
  for (const Slot& slot : slots_) {
    board.cells[slot.cell] = slot.codes[(key[slot.word] >> slot.shift) & slot.mask];
  }
  const std::uint64_t cell = key[0] & ((std::uint64_t{1} << positionBits) - 1);
  position = {static_cast<Coord>(cell % boardSize), static_cast<Coord>(cell / boardSize)};
  const std::uint64_t mark = key[0] >> positionBits & ((std::uint64_t{1} << markBits) - 1);
  if (mark == markPlayer) board.cells[cell] = Player;
  if (mark == markCrumbling) board.cells[cell] = PlayerOnCrumbling;
}

}  // namespace velmora::detail
