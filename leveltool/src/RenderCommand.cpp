// velmora-level render: draw a level as the game shows it, as a PNG picture.
#include <QCommandLineParser>
#include <QImage>

#include "Command.h"
#include "CommandLine.h"
#include "ToolFiles.h"
#include "velmora/TileSheet.h"

namespace velmora::tool {

namespace {

// 16 times 256 pixels is already 4096 pixels square; beyond that a picture is only memory.
constexpr int maxScale = 16;

}  // namespace

int RunRender(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Draws the level file LEVEL as the game shows it, from the game's own tile sheet, and\n"
      "writes the picture as the PNG file PNG: 256 x 256 pixels, each enlarged to N x N pixels\n"
      "with --scale N. PNG is replaced only by a complete picture.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file (256 bytes)."));
  parser.addPositionalArgument(QStringLiteral("PNG"), QStringLiteral("Picture file to write."));
  const QCommandLineOption scaleOption(
      QStringLiteral("scale"),
      QStringLiteral("Enlarge every pixel to N x N, 1 to %1 (default 1).").arg(maxScale),
      QStringLiteral("N"), QStringLiteral("1"));
  parser.addOption(scaleOption);
  if (!ParseCommandLine(parser, QStringLiteral("render"), arguments, 2, 2)) return 0;

  const QStringList positional = parser.positionalArguments();
  const auto scale = static_cast<int>(ParseWholeNumber(
      QStringLiteral("render"), QStringLiteral("scale"), parser.value(scaleOption), 1, maxScale));
  const Board board = ReadLevel(positional[0]);
  const QImage picture = RenderBoard(board, scale);
  WriteFileAtomically(positional[1],
                      [&picture](QIODevice& device) { return picture.save(&device, "PNG"); });
  return 0;
}

}  // namespace velmora::tool
