// The keys that the guided search stores its states as: packed (PackedCodec), or whole boards
// (StateCodec's wide layout) for levels whose states the packed layout cannot hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "CodecFailure.h"
#include "Position.h"
#include "velmora/Board.h"

namespace velmora::detail {

class KeyCodec {
 public:
  virtual ~KeyCodec() = default;
  virtual int words() const = 0;
  virtual int bits() const = 0;  // of the key words that a key may use
  // Throws CodecFailure for a board that the layout does not allow for.
  virtual void Encode(const Board& board, Position position, std::uint64_t* key) const = 0;
  virtual void Decode(const std::uint64_t* key, Board& board, Position& position) const = 0;
  virtual std::size_t PositionCell(const std::uint64_t* key) const = 0;
  // Encode for a board that one press made from `before`, the board of `beforeKey`.
  virtual void Update(const std::uint64_t* beforeKey, const Board& before, const Board& board,
                      Position position, std::uint64_t* key) const;
};

// Whole boards where `wide`, else packed keys; throws CodecFailure when the level's states need
// more than packed keys hold.
std::unique_ptr<KeyCodec> MakeKeyCodec(const Board& level, Position start, bool wide);

}  // namespace velmora::detail
