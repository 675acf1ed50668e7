// What reaches the screen through the event loop's own repaints, at the screen's pixel ratio.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QtTest/QTest>
#include <cmath>

#include "TestForm.h"
#include "support/AsciiBoard.h"

namespace velmora::test {
namespace {

// The board square as the window system holds it for the screen: the window's backing store,
// in device pixels, after the event loop has delivered the repaints that are due.
QImage OnScreen(Form1& form, int ratio) {
  QCoreApplication::processEvents();
  QPaintDevice* device = form.backingStore()->paintDevice();
  if (device->devType() != QInternal::Image) {
    ADD_FAILURE() << "the backing store is not an image";
    return {};
  }
  QImage image = static_cast<QImage*>(device)->copy(0, 0, 256 * ratio, 256 * ratio);
  image.setDevicePixelRatio(1);
  return image;
}

TEST(Screen, EachRepaintShowsTheBoardAndOnlyWholeTilePixelsAreEnlarged) {
  TestForm form;
  form.SetUpBoardView();
  StartLevel(form, AsciiBoard({
                       "#########",
                       "#@$~..E.#",
                       "#.>>v.O.#",
                       "#...v...#",
                       "#########",
                   }));
  form.DrawBoard();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  const double dpr = form.devicePixelRatioF();
  ASSERT_EQ(dpr, std::round(dpr)) << "the device pixel ratio is rounded to a whole number";
  const int ratio = static_cast<int>(dpr);
  RecordProperty("device_pixel_ratio", ratio);
  EXPECT_TRUE(SamePixels(OnScreen(form, ratio), RenderBoard(form.board, ratio)));

  // Only the cells that change are repainted; what the screen shows must still be the board.
  for (const int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_R}) {
    SCOPED_TRACE(key);
    PressKey(form, key);
    EXPECT_TRUE(SamePixels(OnScreen(form, ratio), RenderBoard(form.board, ratio)));
  }
  form.board = AsciiBoard({"CCCC", "&&&&"});
  form.DrawBoard();
  EXPECT_TRUE(SamePixels(OnScreen(form, ratio), RenderBoard(form.board, ratio)));
}

}  // namespace
}  // namespace velmora::test
