// The two codecs behind KeyCodec, each a thin layer over the layout it stores.
#include "KeyCodec.h"

#include "PackedCodec.h"
#include "StateCodec.h"

namespace velmora::detail {

namespace {

// Forwards each call to a PackedCodec built from the level and start, so one set of layout tables
// serves all keys of a search; keys from different instances should not be mixed.
class Packed final : public KeyCodec {
 public:
  Packed(const Board& level, Position start) : codec_(level, start) {}
  int words() const override { return codec_.words(); }
  int bits() const override { return codec_.bits(); }
  void Encode(const Board& board, Position position, std::uint64_t* key) const override {
    codec_.Encode(board, position, key);
  }
  void Decode(const std::uint64_t* key, Board& board, Position& position) const override {
    codec_.Decode(key, board, position);
  }
  std::size_t PositionCell(const std::uint64_t* key) const override {
    return PackedCodec::PositionCell(key);
  }
  // Passes on the earlier key and board, which the default Update ignores, so that the codec can
  // work from them.
  void Update(const std::uint64_t* beforeKey, const Board& before, const Board& board,
              Position position, std::uint64_t* key) const override {
    codec_.Update(beforeKey, before, board, position, key);
  }

 private:
  PackedCodec codec_;
};

// Whole boards; the last word holds the position.
class Whole final : public KeyCodec {
 public:
  Whole(const Board& level, Position start) : codec_(level, start, true) {}
  int words() const override { return codec_.words(); }
  // The cells, and the position's cell index in the last word.
  int bits() const override { return (codec_.words() - 1) * 64 + 8; }
  void Encode(const Board& board, Position position, std::uint64_t* key) const override {
    codec_.Encode(board, position, key);
  }
  void Decode(const std::uint64_t* key, Board& board, Position& position) const override {
    codec_.Decode(key, board, position);
  }
  std::size_t PositionCell(const std::uint64_t* key) const override {
    // The mask matches the 8 bits that bits() counts for the last word, so cell indexes reach 255
    // at most. No board is decoded.
    return static_cast<std::size_t>(key[words() - 1] & 0xFF);
  }

 private:
  StateCodec codec_;
};

}  // namespace

// Encodes from scratch, which gives a valid key whatever the earlier state was; Whole relies on
// this default.
void KeyCodec::Update(const std::uint64_t* beforeKey, const Board& before, const Board& board,
                      Position position, std::uint64_t* key) const {
  static_cast<void>(beforeKey);
  static_cast<void>(before);
  Encode(board, position, key);
}

// A CodecFailure from the packed layout passes to the caller; there is no fallback to whole boards
// here, so the caller must ask again with `wide` set.
std::unique_ptr<KeyCodec> MakeKeyCodec(const Board& level, Position start, bool wide) {
  if (wide) return std::make_unique<Whole>(level, start);
  return std::make_unique<Packed>(level, start);
}

}  // namespace velmora::detail
