// Tests of the play animations: the boards a play shows, and the GIF decoded frame by frame.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

#include "support/AsciiBoard.h"
#include "velmora/BoardAnimation.h"
#include "velmora/TileSheet.h"

namespace velmora {
namespace {

using test::AsciiBoard;

// Records plays, encodes them as GIFs and decodes those with giflib, so that the decoded pictures
// can be compared with the boards as rendered. Decode hands the bytes to the library through
// ReadBytes, paints each GIF image over one lasting canvas and returns a Decoded, in which frames,
// delays and areas run in parallel, one entry per image. The ferry board and its key presses feed
// both the recording and the encoding tests, so the expected frame count, delays and areas follow
// from that one play.
struct Decoded {
  std::vector<QImage> frames;  // the whole picture after each frame
  std::vector<int> delays;     // in hundredths of a second
  std::vector<QRect> areas;    // the rectangle each frame draws
  int loops = -1;              // the Netscape loop count, -1 without the extension
};

// giflib's read callback: it takes bytes from the front of the array that DGifOpen received as
// user data and removes them, so the next call goes on where this one stopped. At the end it
// returns fewer bytes than asked, or 0.
int ReadBytes(GifFileType* gif, GifByteType* into, int count) {
  auto* rest = static_cast<QByteArray*>(gif->UserData);
  const int n = std::min(count, static_cast<int>(rest->size()));
  std::memcpy(into, rest->constData(), static_cast<std::size_t>(n));
  rest->remove(0, n);
  return n;
}

// Takes the bytes by value because ReadBytes uses them up.
Decoded Decode(QByteArray gifBytes) {
  Decoded decoded;
  int error = 0;
  GifFileType* gif = DGifOpen(&gifBytes, ReadBytes, &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read the animation";
    return decoded;
  }
  // The canvas is kept from frame to frame, since a later frame may cover just part of the picture
  // and leaves the rest as it was.
  QImage canvas(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        canvas.setPixel(d.Left + x, d.Top + y, qRgb(c.Red, c.Green, c.Blue));
      }
    }
    decoded.frames.push_back(canvas.copy());
    decoded.areas.emplace_back(d.Left, d.Top, d.Width, d.Height);
    GraphicsControlBlock control{};
    decoded.delays.push_back(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime
                                                                                 : -1);
    // The loop count sits in the block after the one with the name, hence e + 1. Its first byte is
    // a sub-block number and the next two are the count, low byte first: 3, 0 gives 3, and 44, 1
    // gives 44 | 256 = 300.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        decoded.loops = data.Bytes[1] | (data.Bytes[2] << 8);
      }
    }
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

int Count(const Board& board, TileCode code) {
  return static_cast<int>(std::count(board.cells.begin(), board.cells.end(), code));
}

// The player pushes a block into water, walks over it and wins.
const Board ferry = AsciiBoard({"@$~.E"});
const std::vector<KeyCode> ferryKeys{KeyRight, KeyRight, KeyRight, KeyRight};

TEST(RecordPlay, OneBoardPerKeyPressAfterTheStart) {
  const std::vector<Board> boards = RecordPlay(ferry, ferryKeys);
  ASSERT_EQ(boards.size(), 5u);
  EXPECT_EQ(boards[0], ferry);
  EXPECT_EQ(boards[1], AsciiBoard({".@..E"}));
  EXPECT_EQ(boards[3], AsciiBoard({"...@E"}));
  EXPECT_EQ(boards[4], boards[3]) << "walking into the exit wins and changes nothing";
}

TEST(RecordPlay, EveryRedrawShowsTheRideAlongArrows) {
  const Board ride = AsciiBoard({"@>>.E"});
  const std::vector<Board> presses = RecordPlay(ride, {KeyRight});
  const std::vector<Board> redraws = RecordPlay(ride, {KeyRight}, FrameStep::Redraw);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[1], AsciiBoard({".>>@E"}));
  // The innermost step redraws before the clean-up: the figure shows at both ends for a moment.
  ASSERT_EQ(redraws.size(), 4u);
  EXPECT_EQ(Count(redraws[1], Player), 2);
  EXPECT_EQ(redraws.back(), presses.back());
}

TEST(BoardAnimation, FramesArePixelForPixelTheBoardsAsRendered) {
  for (const int scale : {1, 2}) {
    const std::vector<Board> boards = RecordPlay(ferry, ferryKeys);
    const Decoded gif = Decode(EncodeBoardAnimation(boards, {scale, 120, 1500, 3}));
    // The last key press changes nothing: it only lengthens the frame before it.
    ASSERT_EQ(gif.frames.size(), 4u) << "scale " << scale;
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
      EXPECT_EQ(gif.frames[i], RenderBoard(boards[i], scale).convertToFormat(QImage::Format_RGB32))
          << "frame " << i << " at scale " << scale;
    }
    // The options are in milliseconds, GIF delays in hundredths of a second: 120 becomes 12, and
    // the final 1500 becomes 150.
    EXPECT_EQ(gif.delays, (std::vector<int>{12, 12, 12, 150}));
    EXPECT_EQ(gif.loops, 3);
    // After the first, a frame draws only the cells that changed.
    EXPECT_EQ(gif.areas[0], QRect(0, 0, 256 * scale, 256 * scale));
    // The first press changes columns 0 to 2 of row 0 (player, block and water), so the area is 3
    // cells wide and 1 high, at 16 * scale pixels a cell.
    EXPECT_EQ(gif.areas[1], QRect(0, 0, 3 * 16 * scale, 16 * scale));
  }
}

TEST(BoardAnimation, SingleBoardIsAStillPicture) {
  const Decoded gif = Decode(EncodeBoardAnimation({ferry}));
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0], RenderBoard(ferry).convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(gif.loops, -1);
}

TEST(BoardAnimation, RefusesOptionsOutOfRange) {
  EXPECT_THROW(EncodeBoardAnimation({}), std::invalid_argument);
  // Each row has one value out of range. A GIF keeps delays and loop counts in 16 bits: 700000 ms
  // would be 70000 hundredths, above 65535, and 5 ms is less than one hundredth.
  for (const AnimationOptions options :
       {AnimationOptions{0, 300, 2000, 0}, AnimationOptions{17, 300, 2000, 0},
        AnimationOptions{1, 5, 2000, 0}, AnimationOptions{1, 300, 700000, 0},
        AnimationOptions{1, 300, 2000, 70000}}) {
    EXPECT_THROW(EncodeBoardAnimation({ferry}, options), std::invalid_argument);
  }
}

}  // namespace
}  // namespace velmora
