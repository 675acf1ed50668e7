// Animated GIF pictures of a play, encoded with giflib in the tile sheet's palette.
#include "velmora/BoardAnimation.h"

#include <gif_lib.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/TileSheet.h"

namespace velmora {

namespace {

constexpr int side = boardSize * tileSize;
constexpr int maxScale = 16;

// The cells that differ between two boards, as a rectangle in cells; empty when none do.
struct CellRect {
  // The bounds start inside out, so the first differing cell sets all four through min and max.
  // They are set together, which is why Empty need only look at left and right.
  int left = boardSize, top = boardSize, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
};

// The result is a single bounding box: if only (3, 1) and (5, 2) differ, it spans columns 3 to 5
// and rows 1 to 2, unchanged cells included.
CellRect Changed(const Board& before, const Board& after) {
  CellRect rect;
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      if (before(x, y) == after(x, y)) continue;
      rect.left = std::min(rect.left, x);
      rect.right = std::max(rect.right, x);
      rect.top = std::min(rect.top, y);
      rect.bottom = std::max(rect.bottom, y);
    }
  }
  return rect;
}

CellRect Whole() { return {0, 0, boardSize - 1, boardSize - 1}; }

struct Frame {
  // Points into the vector given to EncodeBoardAnimation, which must stay unchanged until the last
  // frame is written.
  const Board* board;
  CellRect rect;
  int delayMs;
};

[[noreturn]] void GifFailed(int error) {
  const char* text = GifErrorString(error);
  throw std::runtime_error(std::string("GIF encoding failed: ") + (text ? text : "unknown error"));
}

// This is giflib's write callback. UserData is the QByteArray passed to EGifOpen, and returning
// the full count tells giflib that everything was written.
int AppendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

// The sheet's palette as a GIF colour map, padded to a power of two as GIF requires.
ColorMapObject* SheetColourMap() {
  const QList<QRgb> colours = TileSheet().colorTable();
  int size = 2;
  while (size < colours.size()) size *= 2;
  if (colours.isEmpty() || size > 256)
    throw std::runtime_error("the tile sheet has no usable palette");
  std::array<GifColorType, 256> entries{};
  for (int i = 0; i < colours.size(); ++i) {
    entries[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(qRed(colours[i])),
                                            static_cast<GifByteType>(qGreen(colours[i])),
                                            static_cast<GifByteType>(qBlue(colours[i]))};
  }
  ColorMapObject* map = GifMakeMapObject(size, entries.data());
  if (map == nullptr) throw std::runtime_error("GIF encoding failed: no memory for the palette");
  return map;
}

// Owns the giflib handle, so an exception in the middle of encoding still releases it. Copying is
// deleted because two owners would close one handle twice. The QByteArray must outlive the writer,
// since closing appends bytes to it.
class GifWriter {
 public:
  explicit GifWriter(QByteArray& out) {
    int error = 0;
    gif_ = EGifOpen(&out, AppendBytes, &error);
    if (gif_ == nullptr) GifFailed(error);
  }
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }

  void Check(int status) const {
    if (status != GIF_OK) GifFailed(gif_->Error);
  }

  void Close() {
    int error = 0;
    GifFileType* gif = gif_;
    // Cleared before the close, so the destructor does not close the handle again when GifFailed
    // throws.
    gif_ = nullptr;
    if (EGifCloseFile(gif, &error) != GIF_OK) GifFailed(error);
  }

  GifFileType* get() const { return gif_; }

 private:
  GifFileType* gif_ = nullptr;
};

void PutLoopExtension(const GifWriter& gif, int loops) {
  // The Netscape application extension: how often a viewer shows the animation again.
  static const GifByteType application[] = "NETSCAPE2.0";
  // The count is stored low byte first: 300 loops become 44 and 1, as 1 * 256 + 44 = 300.
  const GifByteType count[] = {1, static_cast<GifByteType>(loops & 0xFF),
                               static_cast<GifByteType>(loops >> 8)};
  gif.Check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
  gif.Check(EGifPutExtensionBlock(gif.get(), 11, application));
  gif.Check(EGifPutExtensionBlock(gif.get(), 3, count));
  gif.Check(EGifPutExtensionTrailer(gif.get()));
}

void PutFrame(const GifWriter& gif, const Frame& frame, int scale) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // each frame draws over the one before
  control.UserInputFlag = false;
  // GIF delays count hundredths of a second, rounded here to the nearest: 304 ms gives 30, 305 ms
  // gives 31. The cap of 655350 ms gives 65535, the largest value the 16-bit field holds.
  control.DelayTime = (frame.delayMs + 5) / 10;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  gif.Check(
      EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));

  const CellRect& r = frame.rect;
  const int left = r.left * tileSize * scale;
  const int top = r.top * tileSize * scale;
  const int width = (r.right - r.left + 1) * tileSize * scale;
  const int height = (r.bottom - r.top + 1) * tileSize * scale;
  gif.Check(EGifPutImageDesc(gif.get(), left, top, width, height, false, nullptr));

  const QImage& sheet = TileSheet();
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int py = top; py < top + height; ++py) {
    const int y = py / scale;  // in board pixels
    for (int px = left; px < left + width; ++px) {
      const int x = px / scale;
      // At scale 2, px 70 is board pixel 35, which is pixel 3 of the tile in column 2. The palette
      // index goes out unchanged, which works because SheetColourMap keeps the sheet's colour
      // order and the frame has no colour map of its own.
      const QPoint origin = TileOrigin((*frame.board)(x / tileSize, y / tileSize));
      line[static_cast<std::size_t>(px - left)] = static_cast<GifPixelType>(
          sheet.pixelIndex(origin.x() + x % tileSize, origin.y() + y % tileSize));
    }
    gif.Check(EGifPutLine(gif.get(), line.data(), width));
  }
}

}  // namespace

std::vector<Board> RecordPlay(const Board& level, const std::vector<KeyCode>& keys,
                              FrameStep step) {
  HeadlessRules game;
  // The level starts before onDraw is set, so draws made while starting add no extra frame; the
  // started board is recorded once, as the first entry.
  StartLevel(game, level);
  std::vector<Board> boards{game.board};
  if (step == FrameStep::Redraw) {
    game.onDraw = [&boards](const Board& board) { boards.push_back(board); };
  }
  for (const KeyCode key : keys) {
    PlayMoves(game, {key});
    if (step == FrameStep::KeyPress) boards.push_back(game.board);
  }
  return boards;
}

QByteArray EncodeBoardAnimation(const std::vector<Board>& boards, const AnimationOptions& options) {
  if (boards.empty()) throw std::invalid_argument("an animation needs at least one board");
  if (options.scale < 1 || options.scale > maxScale) {
    throw std::invalid_argument("scale must be 1 to 16");
  }
  for (const int delay : {options.frameDelayMs, options.lastFrameDelayMs}) {
    if (delay < 10 || delay > 655350) throw std::invalid_argument("delays must be 10 ms to 655 s");
  }
  if (options.loops < 0 || options.loops > 65535) {
    throw std::invalid_argument("loops must be 0 to 65535");
  }

  std::vector<Frame> frames{{&boards.front(), Whole(), options.frameDelayMs}};
  for (std::size_t i = 1; i < boards.size(); ++i) {
    const CellRect changed = Changed(boards[i - 1], boards[i]);
    if (changed.Empty()) {
      frames.back().delayMs += options.frameDelayMs;
    } else {
      frames.push_back({&boards[i], changed, options.frameDelayMs});
    }
  }
  // Raises the last delay rather than adding to it: with the default of 2000, a final board held
  // for 900 ms shows for 2000, and one held for 3000 keeps its 3000.
  frames.back().delayMs = std::max(frames.back().delayMs, options.lastFrameDelayMs);
  for (Frame& frame : frames) frame.delayMs = std::min(frame.delayMs, 655350);

  QByteArray out;
  GifWriter gif(out);
  // Has to precede the screen descriptor, because the version is written with it in the file
  // header; the extensions used below belong to GIF89a.
  EGifSetGifVersion(gif.get(), true);
  ColorMapObject* colours = SheetColourMap();
  const int size = side * options.scale;
  const int status = EGifPutScreenDesc(gif.get(), size, size, 8, 0, colours);
  // giflib has made its own copy by now. Freeing the map before Check means that a failed status,
  // which throws, does not leak it.
  GifFreeMapObject(colours);
  gif.Check(status);
  if (frames.size() > 1) PutLoopExtension(gif, options.loops);
  for (const Frame& frame : frames) PutFrame(gif, frame, options.scale);
  // The explicit close completes the data before it is returned and lets a failure throw, whereas
  // the destructor ignores the error.
  gif.Close();
  return out;
}

}  // namespace velmora
