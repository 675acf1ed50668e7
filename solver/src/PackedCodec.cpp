// Which cells change and how, and the ranks that number the sets of cells holding blocks.
#include "PackedCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "velmora/TileChanges.h"

namespace velmora::detail {

namespace {

using Mask = std::array<std::uint64_t, 4>;

// A value is laid out from bit 0 up: the position's cell, the mark, the fields, the rank of the
// filled sinks, the rank of the blocks. PositionCell and Update's clearing of the low bits count
// on the position and mark coming first.
constexpr int positionBits = 8;
constexpr int markBits = 2;
// A mark of 0 says that the board shows neither player code at the recorded position; Decode then
// leaves that cell as the other parts made it.
constexpr std::uint64_t markPlayer = 1;
constexpr std::uint64_t markCrumbling = 2;
constexpr int largestBits = 128;
// Counts stop here. Two counts at this cap add up to 2^121, which still fits in 128 bits, so Add
// cannot wrap round.
const Wide128 saturated = Wide128{1} << 120;

// One bit per cell, set where the two boards hold the same code.
Mask Same(const Board& a, const Board& b) {
  Mask same{};
#if defined(__SSE2__)
  // Each compare yields 16 bits, lowest cell first, and four of them fill a word. Cell 70 thus
  // lands in word 1 at bit 6, just where the plain loop and Set put it.
  for (std::size_t part = 0; part < 4; ++part) {
    std::uint64_t bits = 0;
    for (std::size_t block = 0; block < 4; ++block) {
      const std::size_t offset = part * 64 + block * 16;
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.cells.data() + offset));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.cells.data() + offset));
      const auto equal = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
      bits |= std::uint64_t{equal} << (16 * block);
    }
    same[part] = bits;
  }
#else
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (a.cells[cell] == b.cells[cell]) same[cell / 64] |= std::uint64_t{1} << (cell % 64);
  }
#endif
  return same;
}

Board Filled(TileCode code) {
  Board board;
  board.cells.fill(code);
  return board;
}

void Set(Mask& mask, std::size_t cell) { mask[cell / 64] |= std::uint64_t{1} << (cell % 64); }

Wide128 Add(Wide128 a, Wide128 b) { return a + b >= saturated ? saturated : a + b; }

}  // namespace

// Puts each cell into one class: static, sink, field or plain. Whether a block may stand on it is
// noted apart from that, so one cell can be both a sink and a block cell. The layout follows from
// the level and start alone, and a key can be read only with the layout that made it.
PackedCodec::PackedCodec(const Board& level, Position start)
    : level_(level), base_(level), filled_(level) {
  const std::size_t startCell = Board::Index(start.x, start.y);
  const int blocksAtStart =
      static_cast<int>(std::count(level.cells.begin(), level.cells.end(), Block));
  int shift = positionBits + markBits;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const TileCode code = level.cells[cell];
    // A second player figure is an obstacle that nothing ever writes to.
    const bool atStart = cell == startCell;
    if (!atStart && (code == Player || code == PlayerOnCrumbling)) {
      Set(staticMask_, cell);
      continue;
    }
    CodeSet seed;
    seed.set(code);
    // A key step from the start position writes Floor there whatever the cell held.
    if (atStart) seed.set(Floor);
    CodeSet codes = ReachableCodes(seed);
    if (codes.count() == 1 && !atStart) {
      Set(staticMask_, cell);
      continue;
    }
    const bool blockCell = codes.test(Block);
    // Cells are added in rising order, and Rank needs that: the indices it meets must rise along
    // with the bits.
    if (blockCell) blocks_.cells.push_back(static_cast<std::uint8_t>(cell));
    // The player's own code at the position is kept in the mark, a block in the block set.
    codes.reset(Block).reset(Player).reset(PlayerOnCrumbling);
    const TileCode sinkFilled = code == Water ? Floor : Wall;
    // A sink has just two states, and no more sinks fill than there are blocks, so a rank beats a
    // bit each: 20 sinks and 2 blocks give 1 + 20 + 190 = 211 sets, which take 8 bits instead of
    // 20.
    if (!atStart && (code == Water || code == Socket) && codes.count() == 2 && codes.test(code) &&
        codes.test(sinkFilled)) {
      sinks_.cells.push_back(static_cast<std::uint8_t>(cell));
      filled_.cells[cell] = sinkFilled;
      continue;
    }
    std::vector<TileCode> list;
    for (int other = 0; other < 256; ++other) {
      if (codes.test(static_cast<std::size_t>(other))) list.push_back(static_cast<TileCode>(other));
    }
    // Only block or player codes were possible here, and those are kept elsewhere; what lies
    // beneath them is taken as Floor.
    if (list.empty()) list.push_back(Floor);
    const auto own = std::find(list.begin(), list.end(), code);
    // Brings the level's own code to index 0, so that a field of 0 means the level's code: 3, 5, 9
    // with own code 9 becomes 9, 3, 5.
    if (own != list.end()) std::rotate(list.begin(), own, own + 1);
    base_.cells[cell] = list.front();
    if (list.size() == 1) {
      Set(plainMask_, cell);
      continue;
    }
    if (list.size() > 8) throw CodecFailure("a cell can hold too many codes");
    Field field{};
    field.cell = static_cast<std::uint8_t>(cell);
    field.shift = static_cast<std::uint8_t>(std::min(shift, 255));
    field.count = static_cast<std::uint8_t>(list.size());
    field.blockCell = blockCell;
    std::copy(list.begin(), list.end(), field.codes.begin());
    fields_.push_back(field);
    // One more than the index, because 0 tells Update that the cell has no field.
    fieldOf_[cell] = static_cast<std::uint16_t>(fields_.size());
    Set(fieldMask_, cell);
    // Two codes take 1 bit, three or four take 2, five to eight take 3. Update and Decode work out
    // the width again by the same formula, so the three must change together.
    shift += static_cast<int>(std::bit_width(list.size() - 1));
    if (shift > largestBits) throw CodecFailure("too many cells change for two words");
  }
  // Each sink that fills takes a block with it, so at most as many fill as there are blocks.
  const int most = std::max(blocksAtStart, 1);
  chooseWidth_ = static_cast<std::size_t>(most) + 2;
  choose_.assign((cellCount + 1) * chooseWidth_, 0);
  // Pascal's triangle, each row made from the one above: Choose(4, 2) = Choose(3, 1) + Choose(3,
  // 2) = 3 + 3 = 6. Row 0 keeps its zeros after the first column.
  for (int n = 0; n <= cellCount; ++n) {
    choose_[static_cast<std::size_t>(n) * chooseWidth_] = 1;
    for (int k = 1; k < static_cast<int>(chooseWidth_) && n > 0; ++k) {
      choose_[static_cast<std::size_t>(n) * chooseWidth_ + static_cast<std::size_t>(k)] =
          Add(Choose(n - 1, k - 1), Choose(n - 1, k));
    }
  }
  for (const std::uint8_t cell : sinks_.cells) Set(sinkMask_, cell);
  for (const std::uint8_t cell : blocks_.cells) Set(blockMask_, cell);
  // Each call takes its bits at `shift` and moves it on, so after both calls it is the length of
  // the whole value.
  SetUpSubset(sinks_, std::min(blocksAtStart, static_cast<int>(sinks_.cells.size())), shift);
  SetUpSubset(blocks_, std::min(blocksAtStart, static_cast<int>(blocks_.cells.size())), shift);
  bits_ = shift;
  words_ = bits_ <= 64 ? 1 : 2;
}

// Numbers the sets by size first, so the sets of k cells start at offset[k]. With 4 cells and at
// most 2 members the offsets are 0, 1, 5 and 11: 11 sets in all, which take 4 bits. A single
// possible set takes none.
void PackedCodec::SetUpSubset(Subset& subset, int most, int& shift) {
  const int n = static_cast<int>(subset.cells.size());
  subset.most = most;
  for (std::size_t i = 0; i < subset.cells.size(); ++i) {
    subset.index[subset.cells[i]] = static_cast<std::uint8_t>(i);
  }
  subset.offset.assign(static_cast<std::size_t>(most) + 2, 0);
  for (int k = 0; k <= most; ++k) {
    subset.offset[static_cast<std::size_t>(k) + 1] =
        Add(subset.offset[static_cast<std::size_t>(k)], Choose(n, k));
  }
  const Wide128 total = subset.offset[static_cast<std::size_t>(most) + 1];
  // A capped total is no longer a true count, so it is refused before a width is drawn from it.
  // This also keeps the shift in the loop below under 128.
  if (total >= saturated) throw CodecFailure("too many arrangements of blocks for two words");
  int width = 0;
  while ((Wide128{1} << width) < total) ++width;
  subset.shift = shift;
  subset.width = width;
  shift += width;
  if (shift > largestBits) throw CodecFailure("too many arrangements of blocks for two words");
}

// The i-th member in rising order, at index c, adds Choose(c, i), which gives every set of one
// size its own number. Members at indices 1 and 3 of 4 cells give 1 + 3 = 4, and offset[2] = 5
// makes that 9. Members must be cells of the subset: the index of any other cell reads 0.
Wide128 PackedCodec::Rank(const Subset& subset, const Mask& members) const {
  Wide128 rank = 0;
  int k = 0;
  for (std::size_t part = 0; part < 4; ++part) {
    for (std::uint64_t bits = members[part]; bits != 0; bits &= bits - 1) {
      const std::size_t cell = part * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      ++k;
      // Checked before the lookups, since the table and the offsets reach no further than the
      // subset's limit.
      if (k > subset.most) throw CodecFailure("more cells in a set than it can hold");
      rank += Choose(subset.index[cell], k);
    }
  }
  return subset.offset[static_cast<std::size_t>(k)] + rank;
}

// Undoes Rank from the largest member down. Rank 9 in the example of 4 cells: offset[2] = 5 leaves
// 4, the largest c with Choose(c, 2) <= 4 is 3, which leaves 1, and the last member is then at
// index 1. Each cell found is copied from `codes`; the rest of `board` stays as it was.
void PackedCodec::Unrank(const Subset& subset, Wide128 rank, Board& board,
                         const Board& codes) const {
  int k = subset.most;
  while (k > 0 && subset.offset[static_cast<std::size_t>(k)] > rank) --k;
  rank -= subset.offset[static_cast<std::size_t>(k)];
  int c = static_cast<int>(subset.cells.size());
  for (; k > 0; --k) {
    // The largest c below the last one with Choose(c, k) <= rank; Choose(k - 1, k) is 0.
    int low = k - 1;
    int high = c - 1;
    while (low < high) {
      // Rounded up: with low and high one apart, rounding down would pick low again and the loop
      // would not end.
      const int middle = (low + high + 1) / 2;
      if (Choose(middle, k) <= rank) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    c = low;
    rank -= Choose(c, k);
    const std::uint8_t cell = subset.cells[static_cast<std::size_t>(c)];
    board.cells[cell] = codes.cells[cell];
  }
}

// Builds the value in full and checks the cells against the layout as it goes. The key is written
// only at the end, so a throw leaves it untouched.
void PackedCodec::Encode(const Board& board, Position position, std::uint64_t* key) const {
  const std::size_t positionCell = Board::Index(position.x, position.y);
  const TileCode own = board.cells[positionCell];
  const std::uint64_t mark = own == Player              ? markPlayer
                             : own == PlayerOnCrumbling ? markCrumbling
                                                        : 0;
  Wide128 value = positionCell | mark << positionBits;
  for (const Field& field : fields_) {
    const TileCode code = board.cells[field.cell];
    std::uint64_t index = 0;
    // The player's own code and a block are kept elsewhere; the field then holds 0.
    if (!(field.cell == positionCell && mark != 0) && !(code == Block && field.blockCell)) {
      while (index < field.count && field.codes[index] != code) ++index;
      if (index == field.count)
        throw CodecFailure("a cell holds a code its layout does not allow for");
    }
    value |= Wide128{index} << field.shift;
  }
  static const Board blockBoard = Filled(Block);
  const Mask sameLevel = Same(board, level_);
  const Mask sameBase = Same(board, base_);
  const Mask sameFilled = Same(board, filled_);
  const Mask block = Same(board, blockBoard);
  Mask atPosition{};
  if (mark != 0) Set(atPosition, positionCell);
  Mask sinkMembers{};
  Mask blockMembers{};
  const Mask& sinkCells = sinkMask_;
  const Mask& blockCells = blockMask_;
  for (std::size_t part = 0; part < 4; ++part) {
    // Cells that never change, cells that only a block or the player enters, and sinks must
    // hold what their layout allows for.
    const std::uint64_t wrong =
        (staticMask_[part] & ~sameLevel[part]) |
        (plainMask_[part] & ~(sameBase[part] | block[part])) |
        (sinkCells[part] & ~(sameLevel[part] | sameFilled[part] | block[part]));
    // The position's cell is excused where the mark accounts for the player code it shows. Field
    // cells are in none of these masks, as the loop above has checked them.
    if ((wrong & ~atPosition[part]) != 0 || (block[part] & ~blockCells[part]) != 0) {
      throw CodecFailure("a cell holds a code its layout does not allow for");
    }
    // Whatever differs from the level counts as filled, including a sink cell under a block or the
    // player. Decode puts the filled code there first and then the block or player over it.
    sinkMembers[part] = sinkCells[part] & ~sameLevel[part];
    blockMembers[part] = blockCells[part] & block[part];
  }
  // A set with a single arrangement takes no bits (and may sit at bit 128).
  const Wide128 sinkRank = Rank(sinks_, sinkMembers);
  const Wide128 blockRank = Rank(blocks_, blockMembers);
  if (sinks_.width != 0) value |= sinkRank << sinks_.shift;
  if (blocks_.width != 0) value |= blockRank << blocks_.shift;
  key[0] = static_cast<std::uint64_t>(value);
  if (words_ == 2) key[1] = static_cast<std::uint64_t>(value >> 64);
}

// Patches a copy of the old value, and must reach the very key that Encode would: Expand compares
// keys word by word to see that a press changed nothing. `beforeKey` has to be the key of
// `before`, since cells that look the same on both boards keep their old bits.
void PackedCodec::Update(const std::uint64_t* beforeKey, const Board& before, const Board& board,
                         Position position, std::uint64_t* key) const {
  const Mask same = Same(before, board);
  const std::size_t positionCell = Board::Index(position.x, position.y);
  const TileCode own = board.cells[positionCell];
  const std::uint64_t mark = own == Player              ? markPlayer
                             : own == PlayerOnCrumbling ? markCrumbling
                                                        : 0;
  Wide128 value = beforeKey[0];
  if (words_ == 2) value |= Wide128{beforeKey[1]} << 64;
  // Clears the low 10 bits, the old position and mark, before the new ones go in.
  value &= ~Wide128{(std::uint64_t{1} << (positionBits + markBits)) - 1};
  value |= positionCell | mark << positionBits;
  for (std::size_t part = 0; part < 4; ++part) {
    for (std::uint64_t bits = ~same[part]; bits != 0; bits &= bits - 1) {
      const std::size_t cell = part * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      const TileCode was = before.cells[cell];
      const TileCode now = board.cells[cell];
      const std::uint64_t bit = std::uint64_t{1} << (cell % 64);
      // A block that moved or a sink that filled changes a rank: those are made afresh.
      if (was == Block || now == Block || (sinkMask_[part] & bit) != 0 ||
          (staticMask_[part] & bit) != 0) {
        // The fresh encoding also does the full check, so a change in a static cell is judged
        // there.
        Encode(board, position, key);
        return;
      }
      if (fieldOf_[cell] == 0) {
        // A plain cell: its base code, or the player's own code at the position.
        if (now != base_.cells[cell] && !(cell == positionCell && mark != 0)) {
          throw CodecFailure("a cell holds a code its layout does not allow for");
        }
        // Nothing to write: a plain cell has no bits, and Decode takes its code from the base
        // board.
        continue;
      }
      const Field& field = fields_[fieldOf_[cell] - 1];
      std::uint64_t index = 0;
      // Under the player the field goes to 0, as in Encode; keeping the old index would give one
      // state two keys.
      if (!(cell == positionCell && mark != 0)) {
        while (index < field.count && field.codes[index] != now) ++index;
        if (index == field.count)
          throw CodecFailure("a cell holds a code its layout does not allow for");
      }
      const auto width =
          static_cast<unsigned>(std::bit_width(static_cast<unsigned>(field.count - 1)));
      // The old index must be cleared first, or its bits would mix with the new: 1 over 2 would
      // read 3.
      value &= ~(Wide128{(1U << width) - 1} << field.shift);
      value |= Wide128{index} << field.shift;
    }
  }
  key[0] = static_cast<std::uint64_t>(value);
  if (words_ == 2) key[1] = static_cast<std::uint64_t>(value >> 64);
}

// Lays the parts over one another, and the order matters: base codes and fields, then filled
// sinks, then blocks, which may stand on filled sinks, and last the player's code.
void PackedCodec::Decode(const std::uint64_t* key, Board& board, Position& position) const {
  Wide128 value = key[0];
  if (words_ == 2) value |= Wide128{key[1]} << 64;
  board = base_;
  for (const Field& field : fields_) {
    const auto width =
        static_cast<unsigned>(std::bit_width(static_cast<unsigned>(field.count - 1)));
    const auto index = static_cast<std::size_t>((value >> field.shift) & ((1U << width) - 1));
    board.cells[field.cell] = field.codes[index];
  }
  const auto part = [&value](const Subset& subset) {
    // Such a subset has one arrangement, rank 0, and its shift may be 128, which a 128-bit value
    // must not be shifted by.
    if (subset.width == 0) return Wide128{0};
    return (value >> subset.shift) & ((Wide128{1} << subset.width) - 1);
  };
  Unrank(sinks_, part(sinks_), board, filled_);
  static const Board blockBoard = Filled(Block);
  Unrank(blocks_, part(blocks_), board, blockBoard);
  const auto cell = static_cast<std::size_t>(value & 0xFF);
  position = {static_cast<Coord>(cell % boardSize), static_cast<Coord>(cell / boardSize)};
  const auto mark = static_cast<std::uint64_t>(value >> positionBits) & 3;
  if (mark == markPlayer) board.cells[cell] = Player;
  if (mark == markCrumbling) board.cells[cell] = PlayerOnCrumbling;
}

}  // namespace velmora::detail
