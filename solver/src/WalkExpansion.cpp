// Each cell of the walk region presses the keys that do not take a plain step; a press that
// changes nothing leaves the player in the region and is not offered, a win is recorded with
// the length of the walk and the press, and every other child costs the walk and one press.
// A state has many children, most of them far above its f: only those whose f is at most one
// above the bucket's are pressed and stored, and the state goes back into the buckets at the
// least f of the others, to be expanded again there. A child that a bound found without
// pressing it already holds back is not pressed: most are held back. Where every child is
// stored at once instead, a child already stored is not bounded again.
#include "WalkExpansion.h"

#include <algorithm>

namespace velmora::detail {

namespace {

// How far above the bucket's f a child is still stored at once. Every expansion presses and
// bounds all the children anew, the held ones included: storing the next f's children too saves
// a seventh to a third of the expansions on the hard rooms (a tenth to a quarter of the time)
// for 5 to 11 % more states stored; two above saves little more and stores up to twice the
// states.
constexpr int storedAbove = 1;

}  // namespace

WalkExpansion::WalkExpansion(const KeyCodec& codec, const Reachability& reach,
                             const FillBound& fill, const FrozenBlocks& frozen, bool storesAll)
    : codec_(codec),
      reach_(reach),
      words_(static_cast<std::size_t>(codec.words())),
      mostChildren_(0),
      storesAll_(storesAll),
      child_(words_ + 2 * childPadding),
      bound_(reach, fill, frozen) {
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (reach.Open(cell)) mostChildren_ += directions.size();
  }
  mostChildren_ = std::max(mostChildren_, directions.size());
}

bool WalkExpansion::Applies(const Board& level, Position start, const Reachability& reach) {
  return !reach.staysMayChange() && level(start.x, start.y) == Player;
}

bool WalkExpansion::StoresAll(const Board& level) {
  return std::any_of(level.cells.begin(), level.cells.end(), IsArrow);
}

std::uint16_t WalkExpansion::StartBound(const Board& level, Position start) {
  return bound_.Start(level, Board::Index(start.x, start.y));
}

void WalkExpansion::Expand(const std::uint64_t* key, int presses, int f, Frontier& frontier) {
  Position position;
  codec_.Decode(key, board_, position);
  const std::size_t from = Board::Index(position.x, position.y);
  // Its own bound rather than f less its presses: a state that held children back is expanded
  // again at a larger f.
  if (bound_.ParentOwn(board_, from) == LowerBound::never) return;
  const int own = bound_.parentBound();
  const int stores = f + storedAbove;
  region_.From(board_, from);
  walked_ = board_;
  std::size_t standing = from;
  int held = noneHeld;  // the least f of a child held back
  for (const WalkRegion::Leave leave : region_.leaves()) {
    const std::size_t at = leave.cell;
    const Direction direction = leave.direction;
    // The player walks from `standing` to `at`: Floor behind, Player in front.
    walked_.cells[standing] = Floor;
    walked_.cells[at] = board_.cells[from];
    standing = at;
    const int cost = leave.steps + 1;
    const Position there{static_cast<Coord>(at % boardSize), static_cast<Coord>(at / boardSize)};
    // Every press that is not a plain step either moves the player to the cell it lands on (the
    // one it enters, or the end of the arrows it enters) or changes nothing: off the board, into
    // a wall, a block that does not move or arrows that lead nowhere.
    const int lands = reach_.Lands(at, direction);
    if (lands == offBoard) continue;
    const auto landing = static_cast<std::size_t>(lands);
    if (board_.cells[landing] != Exit) {
      const std::uint16_t distance = reach_.Distance(landing);
      if (distance == LowerBound::never) continue;  // no way to a win from there, ever
      if (!storesAll_) {
        // The child's f is at least this: pressed once the search reaches it.
        int least = presses + cost + std::max(static_cast<int>(distance), own - cost);
        // A push onto plain floor changes no water: the parent's summary bounds it unpressed.
        const auto target = static_cast<std::size_t>(Beyond(at, direction));
        const int beyond = Beyond(target, direction);
        if (least <= stores && board_.cells[target] == Block && beyond != offBoard &&
            board_.cells[static_cast<std::size_t>(beyond)] == Floor) {
          const std::uint16_t water = bound_.PushedWater(target, static_cast<std::size_t>(beyond));
          if (water == LowerBound::never) continue;  // too few blocks left for the water
          least = std::max(least, presses + cost + water);
        }
        if (least > stores) {
          held = std::min(held, least);
          continue;
        }
      }
    }
    rules_.Press(walked_, there, direction);
    if (rules_.won) {
      frontier.Win(presses + cost, at, walked_, direction, from, presses, key);
      continue;
    }
    const Position next = rules_.position();
    const std::size_t nextCell = Board::Index(next.x, next.y);
    if (nextCell == at && rules_.board == walked_) continue;  // nothing changed (into water)
    // Writes the child's key; false where it is the parent's.
    const auto keyed = [&] {
      codec_.Update(key, board_, rules_.board, next, Child());
      return !std::equal(Child(), Child() + words_, key);
    };
    // Most children are stored already where all are: offering one again would change nothing,
    // and its bound is the dearest part of a child.
    if (storesAll_ && (!keyed() || frontier.Known(Child(), presses + cost))) continue;
    const std::uint16_t bound = bound_.Child(rules_.board, nextCell, cost);
    if (bound == LowerBound::never) continue;  // no way to a win from there, ever
    const int childF = presses + cost + bound;
    if (!storesAll_) {
      if (childF > stores) {
        held = std::min(held, childF);
        continue;
      }
      if (!keyed()) continue;
    }
    if (!frontier.Offer(Child(), presses + cost, childF)) return;
  }
  if (held != noneHeld) frontier.Defer(key, presses, held);
}

}  // namespace velmora::detail
