// Which cells of a level can change and to what, and the bit layout that follows from it.
#include "StateCodec.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "velmora/TileChanges.h"

namespace velmora::detail {

namespace {

constexpr int positionBits = 8;
constexpr int markBits = 2;
constexpr std::uint64_t markPlayer = 1;
constexpr std::uint64_t markCrumbling = 2;
constexpr int wideWords = cellCount / 8 + 1;

std::size_t CellIndex(Position position) { return Board::Index(position.x, position.y); }

}  // namespace

// A key press changes a handful of cells and often none, so comparing all 256 is the cost that
// matters here.
StateCodec::CellMask StateCodec::ChangedCells(const Board& before, const Board& after) {
  CellMask changed{};
#if defined(__SSE2__)
  // Each mask word is gathered in a register from four 16-cell compares and stored once.
  for (std::size_t part = 0; part < changed.size(); ++part) {
    std::uint64_t same = 0;
    for (std::size_t block = 0; block < 4; ++block) {
      const std::size_t offset = part * 64 + block * 16;
      const __m128i a =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(before.cells.data() + offset));
      const __m128i b =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(after.cells.data() + offset));
      const auto equal = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
      same |= std::uint64_t{equal} << (16 * block);
    }
    changed[part] = ~same;
  }
#else
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (before.cells[cell] != after.cells[cell])
      changed[cell / 64] |= std::uint64_t{1} << (cell % 64);
  }
#endif
  return changed;
}

StateCodec::StateCodec(const Board& level, Position start, bool wide)
    : level_(level), base_(level), wide_(wide) {
  slotOfCell_.fill(noSlot);
  if (wide_) {
    words_ = wideWords;
    return;
  }
  int word = 0;
  int bit = positionBits + markBits;
  // At most three bits for each of the 256 cells, after the position and the mark.
  slotOfBit_.assign(std::size_t{64} * 16, noSlot);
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
    CodeSet codes = ReachableCodes(seed);
    if (codes.count() == 1 && cell != startCell) continue;  // never changes
    // The player's own code at the position is kept in the mark, not in the cell.
    codes.reset(Player).reset(PlayerOnCrumbling);
    std::vector<TileCode> list;
    for (int code = 0; code < 256; ++code) {
      if (codes.test(static_cast<std::size_t>(code))) list.push_back(static_cast<TileCode>(code));
    }
    if (list.empty()) list.push_back(Floor);  // only ever the player's cell: index 0 unused
    // Index 0 is the start code where it can be, so that a state's key is mostly zero bits
    // and decoding only visits the cells that have changed.
    const auto own = std::find(list.begin(), list.end(), startCode);
    if (own != list.end()) std::rotate(list.begin(), own, own + 1);
    if (list.size() > maxCodesPerCell) throw CodecFailure("a cell can hold too many codes");
    const auto width = static_cast<int>(std::bit_width(list.size() - 1));
    if (bit + width > 64) {
      ++word;
      bit = 0;
    }
    slotOfCell_[cell] = static_cast<std::uint16_t>(slots_.size());
    Slot slot{};
    slot.cell = static_cast<std::uint8_t>(cell);
    slot.word = static_cast<std::uint8_t>(word);
    slot.shift = static_cast<std::uint8_t>(bit);
    slot.width = static_cast<std::uint8_t>(width);
    slot.mask = static_cast<std::uint8_t>((1U << width) - 1);
    slot.count = static_cast<std::uint8_t>(list.size());
    std::copy(list.begin(), list.end(), slot.codes.begin());
    base_.cells[cell] = list.front();
    for (int b = 0; b < width; ++b) {
      slotOfBit_[static_cast<std::size_t>(word * 64 + bit + b)] = slotOfCell_[cell];
    }
    slots_.push_back(slot);
    bit += width;
  }
  words_ = word + 1;
  slotOfBit_.resize(static_cast<std::size_t>(words_) * 64, noSlot);
}

std::uint64_t StateCodec::PlayerMark(const Board& board, Position position) {
  const TileCode code = board.cells[CellIndex(position)];
  if (code == Player) return markPlayer;
  if (code == PlayerOnCrumbling) return markCrumbling;
  return 0;
}

inline void StateCodec::EncodeCell(const Board& board, Position position, std::size_t cell,
                                   std::uint64_t* key) const {
  const std::uint16_t slotIndex = slotOfCell_[cell];
  const TileCode code = board.cells[cell];
  if (slotIndex == noSlot) {
    if (code != level_.cells[cell]) throw CodecFailure("a cell that never changes has changed");
    return;
  }
  const Slot& slot = slots_[slotIndex];
  std::uint64_t value = 0;
  if (cell != CellIndex(position) || PlayerMark(board, position) == 0) {
    // At most four codes: a scan beats a table here.
    std::uint8_t index = 0;
    while (index < slot.count && slot.codes[index] != code) ++index;
    if (index == slot.count)
      throw CodecFailure("a cell holds a code its layout does not allow for");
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

bool StateCodec::Update(Position beforePosition, const std::uint64_t* beforeKey, const Board& after,
                        Position afterPosition, const CellMask& changed, std::uint64_t* key) const {
  if ((changed[0] | changed[1] | changed[2] | changed[3]) == 0 && beforePosition == afterPosition) {
    return false;
  }
  if (wide_) {
    Encode(after, afterPosition, key);
    return true;
  }
  std::copy(beforeKey, beforeKey + words_, key);
  constexpr std::uint64_t headerMask = (std::uint64_t{1} << (positionBits + markBits)) - 1;
  key[0] = (key[0] & ~headerMask) | CellIndex(afterPosition) |
           PlayerMark(after, afterPosition) << positionBits;
  for (std::size_t part = 0; part < changed.size(); ++part) {
    for (std::uint64_t bits = changed[part]; bits != 0; bits &= bits - 1) {
      EncodeCell(after, afterPosition, part * 64 + static_cast<std::size_t>(std::countr_zero(bits)),
                 key);
    }
  }
  // The mark moves with the position, so both position cells are written again, unless they
  // were among the changed cells already.
  if (beforePosition != afterPosition) {
    for (const std::size_t cell : {CellIndex(beforePosition), CellIndex(afterPosition)}) {
      if ((changed[cell / 64] >> (cell % 64) & 1) == 0) EncodeCell(after, afterPosition, cell, key);
    }
  }
  return true;
}

void StateCodec::Decode(const std::uint64_t* key, Board& board, Position& position) const {
  if (wide_) {
    std::memcpy(board.cells.data(), key, cellCount);
    const std::uint64_t index = key[wideWords - 1];
    position = {static_cast<Coord>(index % boardSize), static_cast<Coord>(index / boardSize)};
    return;
  }
  // Every cell starts with the code of index 0; only the fields with a bit set differ.
  board = base_;
  for (int word = 0; word < words_; ++word) {
    std::uint64_t bits = key[word];
    if (word == 0) bits &= ~((std::uint64_t{1} << (positionBits + markBits)) - 1);
    while (bits != 0) {
      const auto bit = static_cast<std::size_t>(word * 64 + std::countr_zero(bits));
      const Slot& slot = slots_[slotOfBit_[bit]];
      board.cells[slot.cell] = slot.codes[(key[word] >> slot.shift) & slot.mask];
      bits &= ~(std::uint64_t{slot.mask} << slot.shift);
    }
  }
  const std::uint64_t cell = key[0] & ((std::uint64_t{1} << positionBits) - 1);
  position = {static_cast<Coord>(cell % boardSize), static_cast<Coord>(cell / boardSize)};
  const std::uint64_t mark = key[0] >> positionBits & ((std::uint64_t{1} << markBits) - 1);
  if (mark == markPlayer) board.cells[cell] = Player;
  if (mark == markCrumbling) board.cells[cell] = PlayerOnCrumbling;
}

TileCode StateCodec::FieldCode(const std::uint64_t* key, std::size_t cell) const {
  const std::uint16_t slotIndex = slotOfCell_[cell];
  if (slotIndex == noSlot) return level_.cells[cell];
  const Slot& slot = slots_[slotIndex];
  return slot.codes[(key[slot.word] >> slot.shift) & slot.mask];
}

StateCodec::CellMask StateCodec::Redecode(const std::uint64_t* from, const std::uint64_t* to,
                                          Board& board, Position& position) const {
  CellMask written{};
  const auto note = [&written](std::size_t cell) {
    written[cell / 64] |= std::uint64_t{1} << (cell % 64);
  };
  constexpr std::uint64_t cellMask = (std::uint64_t{1} << positionBits) - 1;
  // The old position loses its mark and shows its field again.
  const std::size_t before = from[0] & cellMask;
  board.cells[before] = FieldCode(to, before);
  note(before);
  // Sibling states, which the search visits one after another, differ in a few fields only.
  for (int word = 0; word < words_; ++word) {
    std::uint64_t bits = from[word] ^ to[word];
    if (word == 0) bits &= ~((std::uint64_t{1} << (positionBits + markBits)) - 1);
    while (bits != 0) {
      const auto bit = static_cast<std::size_t>(word * 64 + std::countr_zero(bits));
      const Slot& slot = slots_[slotOfBit_[bit]];
      board.cells[slot.cell] = slot.codes[(to[word] >> slot.shift) & slot.mask];
      note(slot.cell);
      bits &= ~(std::uint64_t{slot.mask} << slot.shift);
    }
  }
  const std::size_t after = to[0] & cellMask;
  position = {static_cast<Coord>(after % boardSize), static_cast<Coord>(after / boardSize)};
  const std::uint64_t mark = to[0] >> positionBits & ((std::uint64_t{1} << markBits) - 1);
  if (mark == markPlayer) board.cells[after] = Player;
  if (mark == markCrumbling) board.cells[after] = PlayerOnCrumbling;
  note(after);
  return written;
}

}  // namespace velmora::detail
