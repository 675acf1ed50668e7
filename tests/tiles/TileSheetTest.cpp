// The embedded tile sheet: its palette, layout and every tile's picture, pixel by pixel.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TilePixels.h"

namespace velmora::test {
namespace {

// Checks the tile sheet from the outside in: first the image, its palette and its resource, then
// which tiles share a picture, then the drawing of each kind of tile. Most checks read pixels
// through At, which returns colour names. Tiles drawn on the floor are checked in two halves: a
// test fixes where the ink lies, and ExpectFloorUnderneath compares the rest with the Floor tile,
// which has tests of its own. The parameterised suites run one body over several codes. The
// constant here is the index of a tile's last row and column, 15.
constexpr int last = tileSize - 1;

TEST(TileSheet, IsAnEmbedded64By64PaletteImageOfTheSixteenColours) {
  const QImage& sheet = TileSheet();
  ASSERT_EQ(sheet.size(), QSize(64, 64));
  EXPECT_EQ(sheet.format(), QImage::Format_Indexed8);
  EXPECT_FALSE(sheet.hasAlphaChannel());
  const std::vector<QRgb> palette = {black, maroon, green, olive,  navy, purple,  teal, silver,
                                     grey,  red,    lime,  yellow, blue, magenta, cyan, white};
  std::set<QRgb> table;
  // The palette constants are opaque, so alpha is forced to 255 before comparing. As sets ignore
  // order and repeats, the colours may stand in the table in any order.
  for (QRgb rgb : sheet.colorTable()) table.insert(rgb | 0xff000000u);
  EXPECT_EQ(table, std::set<QRgb>(palette.begin(), palette.end()));
}

TEST(TileSheet, TheResourceIsTheSheetInTheAssetsFolder) {
  QFile embedded(QStringLiteral(":/velmora/tiles.xpm"));
  QFile source(QStringLiteral(VELMORA_ASSETS_DIR "/tiles.xpm"));
  // Both files must open before the comparison: two failed opens would each read as empty and pass
  // as equal.
  ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << VELMORA_ASSETS_DIR;
  EXPECT_EQ(embedded.readAll(), source.readAll());
}

TEST(TileSheet, UsesOnlyThirteenColoursAndNeverNavyPurpleOrTeal) {
  const std::set<std::string> allowed = {"black",   "maroon", "green", "olive",  "silver",
                                         "grey",    "red",    "lime",  "yellow", "blue",
                                         "magenta", "cyan",   "white"};
  const QImage& sheet = TileSheet();
  for (int y = 0; y < sheet.height(); ++y) {
    for (int x = 0; x < sheet.width(); ++x) {
      // A colour outside the palette gets a name that is not in the allowed set either, so it
      // fails here too.
      const std::string name = ColourName(sheet.pixel(x, y));
      EXPECT_TRUE(allowed.count(name)) << "sheet pixel (" << x << ", " << y << ") is " << name;
    }
  }
}

TEST(TileSheet, TilesThatShareAPictureAreIdenticalAndAllOthersDiffer) {
  EXPECT_EQ(RgbTile(InvisibleWall), RgbTile(Floor));
  EXPECT_EQ(RgbTile(HiddenWall), RgbTile(Floor));
  EXPECT_EQ(RgbTile(GhostBlock), RgbTile(SealingBlock));
  // The copies are left out of the comparison in pairs, but Floor and SealingBlock, whose pictures
  // they repeat, stay in. A further tile that took one of those pictures would therefore still be
  // found.
  const std::set<int> copies = {InvisibleWall, HiddenWall, GhostBlock};
  for (int a = 0; a < 16; ++a) {
    for (int b = a + 1; b < 16; ++b) {
      if (copies.count(a) || copies.count(b)) continue;
      EXPECT_NE(RgbTile(TileCode(a)), RgbTile(TileCode(b))) << "codes " << a << " and " << b;
    }
  }
}

// Tiles drawn on the floor bevel; the bevel's pixels must be untouched by their pictures.
class FloorBevel : public testing::TestWithParam<TileCode> {};

TEST_P(FloorBevel, WhiteTopRowAndLeftColumnGreyRightColumnAndBottomRow) {
  const TileCode code = GetParam();
  for (int i = 0; i < tileSize; ++i) {
    EXPECT_EQ(At(code, i, 0), "white") << "top row, column " << i;
    EXPECT_EQ(At(code, 0, i), "white") << "left column, row " << i;
  }
  for (int i = 1; i < tileSize; ++i) {
    // The right column stops at row 14, because (15, 15) belongs to the bottom row and is checked
    // there. The other two shared corners, (15, 0) and (0, 15), are white.
    if (i < last) {
      EXPECT_EQ(At(code, last, i), "grey") << "right column, row " << i;
    }
    EXPECT_EQ(At(code, i, last), "grey") << "bottom row, column " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiles, FloorBevel,
                         testing::Values(Floor, Player, ArrowUp, ArrowRight, ArrowDown, ArrowLeft,
                                         InvisibleWall, HiddenWall, CrumblingFloor, Socket),
                         [](const auto& instance) { return TileTestName(instance.param); });

// Covers the 14 by 14 pixels that the bevel test leaves out, so the two together fix all 256
// pixels of the tile that ExpectFloorUnderneath compares with.
TEST(TileSheet, TheFloorIsSilverInsideItsBevel) {
  for (int r = 1; r < last; ++r) {
    for (int c = 1; c < last; ++c) EXPECT_EQ(At(Floor, c, r), "silver") << c << ", " << r;
  }
}

// Everything of the tile that is not `ink` is the plain floor tile.
void ExpectFloorUnderneath(TileCode code, const std::string& ink) {
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      // Ink is skipped, not checked: where it may lie is for the calling test to fix. A pixel of
      // some third colour fails, being neither ink nor floor.
      if (At(code, c, r) != ink) {
        EXPECT_EQ(At(code, c, r), At(Floor, c, r)) << c << ", " << r;
      }
    }
  }
}

struct BlockCase {
  TileCode code;
  std::string face;
  std::string shadow;
};

class BlockBevel : public testing::TestWithParam<BlockCase> {};

// The face takes 12 by 12 pixels, the four bands 12 by 2 each and the corners 2 by 2 each: 144 +
// 96 + 16 = 256, so no pixel of the tile goes unchecked.
TEST_P(BlockBevel, TwoPixelBandsMeetOnTheDiagonalAroundAFace) {
  const auto& [code, face, shadow] = GetParam();
  for (int r = 2; r <= 13; ++r) {
    for (int c = 2; c <= 13; ++c) EXPECT_EQ(At(code, c, r), face) << "face " << c << ", " << r;
  }
  for (int i = 2; i <= 13; ++i) {
    // Band 0 is the outer line and band 1 the inner one, so last - band gives 15 and 14.
    for (int band : {0, 1}) {
      EXPECT_EQ(At(code, i, band), "white") << "top band " << i << ", " << band;
      EXPECT_EQ(At(code, band, i), "white") << "left band " << band << ", " << i;
      EXPECT_EQ(At(code, i, last - band), shadow) << "bottom band " << i;
      EXPECT_EQ(At(code, last - band, i), shadow) << "right band " << i;
    }
  }
  struct Corner {
    int c, r;
    bool isShadow;
  };
  // White and shadow meet on the diagonal from bottom left to top right: a pixel is white where c
  // + r is at most 15. So (14, 1) with sum 15 is white, and (15, 1) with sum 16 is shadow.
  const std::vector<Corner> corners = {
      {0, 0, false},  {1, 0, false},  {0, 1, false},  {1, 1, false},    // top-left
      {14, 0, false}, {15, 0, false}, {14, 1, false}, {15, 1, true},    // top-right
      {0, 14, false}, {1, 14, false}, {0, 15, false}, {1, 15, true},    // bottom-left
      {14, 14, true}, {15, 14, true}, {14, 15, true}, {15, 15, true}};  // bottom-right
  for (const Corner& k : corners) {
    EXPECT_EQ(At(code, k.c, k.r), k.isShadow ? shadow : "white") << "corner " << k.c << ", " << k.r;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiles, BlockBevel,
                         testing::Values(BlockCase{Wall, "grey", "black"},
                                         BlockCase{Block, "yellow", "olive"},
                                         BlockCase{SealingBlock, "lime", "green"},
                                         BlockCase{GhostBlock, "lime", "green"}),
                         [](const auto& instance) { return TileTestName(instance.param.code); });

TEST(TileSheet, ThePlayerIsABlackStickFigureOnTheFloor) {
  auto ink = [](int c, int r) { return At(Player, c, r) == "black"; };
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      if (c < 6 || c > 10 || r < 3 || r > 13) {
        EXPECT_FALSE(ink(c, r)) << "outside " << c << ", " << r;
      }
    }
  }
  for (int r = 3; r <= 13; ++r) {
    bool any = false;
    for (int c = 6; c <= 10; ++c) any = any || ink(c, r);
    EXPECT_TRUE(any) << "the figure leaves row " << r << " empty";
  }
  struct Row {
    int r;
    std::string black;  // one character per column 6 to 10, '#' black
  };
  // Character i of a string stands for tile column 6 + i, so "..#.#" in row 7 means black at
  // columns 8 and 10. The dots count as well: those pixels must not be black.
  const std::vector<Row> rows = {{3, ".###."},  {4, ".###."},
                                 {5, ".###."},                   // head at the top centre
                                 {6, "..#.."},  {7, "..#.#"},    // body, the right hand raised
                                 {8, "#####"},                   // arms
                                 {9, "#.#.."},                   // the left hand lowered
                                 {10, "..#.."}, {11, ".###."},   // body, hips
                                 {12, ".#.#."}, {13, ".#.#."}};  // legs
  for (const Row& row : rows) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(ink(6 + i, row.r), row.black[static_cast<std::size_t>(i)] == '#')
          << "column " << 6 + i << ", row " << row.r;
    }
  }
  ExpectFloorUnderneath(Player, "black");
}

TEST(TileSheet, WaterIsACyanAndBlueCheckerboard) {
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      // An even sum gives cyan, so (0, 0) and (15, 15) are cyan and (1, 0) is blue. The pattern
      // runs to the edges, with no bevel.
      EXPECT_EQ(At(Water, c, r), (c + r) % 2 == 0 ? "cyan" : "blue") << c << ", " << r;
    }
  }
}

TEST(TileSheet, TheExitIsConcentricRingsAroundARedCentre) {
  const std::vector<std::string> rings = {"magenta", "red",    "maroon",  "magenta",
                                          "red",     "maroon", "magenta", "red"};
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      // The ring is the distance to the nearest edge. For (5, 9) the distances are 5, 9, 10 and 6,
      // so ring 5, maroon. The largest value is 7, at the four centre pixels, which is why the
      // list has eight entries.
      const int ring = std::min(std::min(c, r), std::min(last - c, last - r));
      EXPECT_EQ(At(Exit, c, r), rings[static_cast<std::size_t>(ring)]) << c << ", " << r;
    }
  }
}

// The blue pixels of an arrow tile.
std::set<std::pair<int, int>> Ink(TileCode code) {
  std::set<std::pair<int, int>> ink;
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      // Pairs are (column, row). A set makes two drawings comparable whatever order their pixels
      // were found in.
      if (At(code, c, r) == "blue") ink.insert({c, r});
    }
  }
  return ink;
}

// The blue columns of row r of the up arrow, left to right.
std::vector<int> BlueColumns(int r) {
  std::vector<int> columns;
  for (int c = 0; c < tileSize; ++c) {
    if (At(ArrowUp, c, r) == "blue") columns.push_back(c);
  }
  return columns;
}

TEST(TileSheet, TheUpArrowHasAShaftAFilledTipAndTwoStrokes) {
  for (int r = 2; r <= 13; ++r) {
    EXPECT_EQ(At(ArrowUp, 7, r), "blue") << "shaft, row " << r;
    EXPECT_EQ(At(ArrowUp, 8, r), "blue") << "shaft, row " << r;
  }
  // The lists are exact, so a stray blue pixel fails as much as a missing one. The tip widens by
  // one column on each side per row: 2, 4, then 6 pixels.
  EXPECT_EQ(BlueColumns(2), (std::vector<int>{7, 8}));
  EXPECT_EQ(BlueColumns(3), (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(BlueColumns(4), (std::vector<int>{5, 6, 7, 8, 9, 10}));
  // Strokes two pixels thick, each a step further out per row, down to single pixels.
  EXPECT_EQ(BlueColumns(5), (std::vector<int>{4, 5, 7, 8, 10, 11}));
  EXPECT_EQ(BlueColumns(6), (std::vector<int>{3, 4, 7, 8, 11, 12}));
  EXPECT_EQ(BlueColumns(7), (std::vector<int>{3, 7, 8, 12}));
  for (int r = 8; r <= 13; ++r) EXPECT_EQ(BlueColumns(r), (std::vector<int>{7, 8})) << r;
  // With these four rows all sixteen have been compared, which leaves no row where extra blue
  // could go unseen.
  for (int r : {0, 1, 14, 15}) EXPECT_TRUE(BlueColumns(r).empty()) << r;
  ExpectFloorUnderneath(ArrowUp, "blue");
}

struct TurnCase {
  TileCode code;
  int quarterTurns;  // clockwise
};

class ArrowTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(ArrowTurn, IsTheUpArrowTurnedExactlyAboutTheCentreOnTheSameFloor) {
  const auto [code, turns] = GetParam();
  std::set<std::pair<int, int>> expected = Ink(ArrowUp);
  for (int t = 0; t < turns; ++t) {
    // Each turn fills a new set, because inserting into the set being walked would mix turned
    // points with unturned ones.
    std::set<std::pair<int, int>> turned;
    // A quarter turn clockwise moves (x, y) to (15 - y, x).
    for (const auto& [x, y] : expected) turned.insert({last - y, x});
    expected = turned;
  }
  EXPECT_EQ(Ink(code), expected);
  ExpectFloorUnderneath(code, "blue");
}

INSTANTIATE_TEST_SUITE_P(Tiles, ArrowTurn,
                         testing::Values(TurnCase{ArrowRight, 1}, TurnCase{ArrowDown, 2},
                                         TurnCase{ArrowLeft, 3}),
                         [](const auto& instance) { return TileTestName(instance.param.code); });

TEST(TileSheet, EachArrowPointsTheWayItCarries) {
  struct Tip {
    TileCode code;
    int c, r;
  };
  // The four points are one pixel followed through the quarter turns of (x, y) to (15 - y, x): (7,
  // 2) goes to (13, 7), then (8, 13), then (2, 8).
  for (const Tip& tip :
       {Tip{ArrowUp, 7, 2}, Tip{ArrowRight, 13, 7}, Tip{ArrowDown, 8, 13}, Tip{ArrowLeft, 2, 8}}) {
    EXPECT_EQ(At(tip.code, tip.c, tip.r), "blue") << int(tip.code);
  }
}

struct DiscCase {
  TileCode code;
  std::string fill;
};

class Disc : public testing::TestWithParam<DiscCase> {};

TEST_P(Disc, IsABlackOutlinedDiscWithFourStraightPixelsPerSide) {
  const auto& [code, fill] = GetParam();
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      // This is the 10 by 10 square around the disc, not the disc itself, so silver is still
      // allowed in its corners.
      const bool inside = c >= 3 && c <= 12 && r >= 3 && r <= 12;
      const std::string colour = At(code, c, r);
      if (!inside) {
        EXPECT_EQ(colour, At(Floor, c, r)) << "outside the disc " << c << ", " << r;
      } else if (colour != "black" && colour != fill) {
        EXPECT_EQ(colour, "silver") << c << ", " << r;
      }
      // The outline is closed: the fill never touches the floor around it.
      if (colour == fill && inside) {
        // Looks at the four direct neighbours; an outline that steps diagonally still counts as
        // closed. The test for `inside` is needed because the floor bevel is grey, like the fill
        // of CrumblingFloor. It also keeps the neighbours within the tile, at 2 to 13.
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const std::string next = At(code, c + dc, r + dr);
          EXPECT_TRUE(next == fill || next == "black") << c << ", " << r << " touches " << next;
        }
      }
    }
  }
  for (int i = 3; i <= 12; ++i) {
    // Comparing with `straight` works both ways: columns 6 to 9 must be black, and 3 to 5 and 10
    // to 12 must not be.
    const bool straight = i >= 6 && i <= 9;  // four pixels centred on each side
    EXPECT_EQ(At(code, i, 3) == "black", straight) << "top, column " << i;
    EXPECT_EQ(At(code, i, 12) == "black", straight) << "bottom, column " << i;
    EXPECT_EQ(At(code, 3, i) == "black", straight) << "left, row " << i;
    EXPECT_EQ(At(code, 12, i) == "black", straight) << "right, row " << i;
  }
  // The outline is one pixel wide on the straight sides.
  for (int i = 6; i <= 9; ++i) {
    EXPECT_EQ(At(code, i, 4), fill);
    EXPECT_EQ(At(code, 4, i), fill);
    EXPECT_EQ(At(code, i, 11), fill);
    EXPECT_EQ(At(code, 11, i), fill);
  }
  // Round, so the same under every mirror of the square.
  for (int r = 3; r <= 12; ++r) {
    // With 15 - c, column 3 pairs with 12 and 7 with 8. The two mirrors and the swap of c and r
    // together also imply the quarter turns.
    for (int c = 3; c <= 12; ++c) {
      EXPECT_EQ(At(code, c, r), At(code, 15 - c, r)) << c << ", " << r;
      EXPECT_EQ(At(code, c, r), At(code, c, 15 - r)) << c << ", " << r;
      EXPECT_EQ(At(code, c, r), At(code, r, c)) << c << ", " << r;
    }
  }
  // Stepped on the diagonals: the corners of the square stay floor, the centre is filled.
  for (auto [c, r] : {std::pair{3, 3}, {12, 3}, {3, 12}, {12, 12}})
    EXPECT_EQ(At(code, c, r), "silver");
  // A tile 16 pixels wide has no single middle pixel, so the centre is these four.
  for (auto [c, r] : {std::pair{7, 7}, {8, 7}, {7, 8}, {8, 8}}) EXPECT_EQ(At(code, c, r), fill);
}

INSTANTIATE_TEST_SUITE_P(Tiles, Disc,
                         testing::Values(DiscCase{CrumblingFloor, "grey"},
                                         DiscCase{Socket, "yellow"}),
                         [](const auto& instance) { return TileTestName(instance.param.code); });

TEST(TileSheet, TheTwoDiscsDifferOnlyInTheirFill) {
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      const std::string crumbling = At(CrumblingFloor, c, r);
      // Grey is both the fill of CrumblingFloor and the colour of the bevel, so the outermost rows
      // and columns are excluded: (7, 7) turns from grey to yellow, while (15, 8) is grey in both
      // tiles.
      EXPECT_EQ(At(Socket, c, r), crumbling == "grey" && c > 0 && c < last && r > 0 && r < last
                                      ? "yellow"
                                      : crumbling)
          << c << ", " << r;
    }
  }
}

}  // namespace
}  // namespace velmora::test
