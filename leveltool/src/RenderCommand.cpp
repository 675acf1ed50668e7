// velmora-level render: draw a level as the game shows it (PNG), or a play of it (animated GIF).
#include <QBuffer>
#include <QCommandLineParser>
#include <QImage>

#include "Arguments.h"
#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "velmora/BoardAnimation.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/TileSheet.h"

namespace velmora::tool {

namespace {

// 16 times 256 pixels is already 4096 pixels square; beyond that a picture is only memory.
constexpr int maxScale = 16;

// Only the name is folded to lower case, and only in ASCII, so extension has to be given in lower
// case: "LEVEL.GIF" matches ".gif", but nothing would match ".GIF".
bool EndsWith(const std::string& name, const std::string& extension) {
  // Has to come first: the sizes are unsigned, and the subtraction below would wrap around for a
  // name shorter than the extension.
  if (name.size() < extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const char c = name[name.size() - extension.size() + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != extension[i]) return false;
  }
  return true;
}

// The picture is made in memory, so a failure to encode it throws before WriteOutput has been
// called and OUT is left as it was.
std::string PngBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) throw ToolError("render: the PNG picture cannot be made");
  return bytes.toStdString();
}

}  // namespace

// Every option is parsed and every refusal made before anything is drawn. The two formats then
// part: a GIF needs a board for each frame, a PNG only the board after the last move.
int RunRender(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Draws LEVEL (a level file, or a level text) as the game shows it, from the game's own\n"
      "tile sheet, and writes the picture to OUT ('-' for standard output): 256 x 256 pixels,\n"
      "each enlarged to N x N pixels with --scale N. A name ending in .gif (or --format gif)\n"
      "gives an animated GIF of the play of --moves: the level as it starts, then a frame per\n"
      "key press (with --every-redraw a frame per redraw of the game, so that rides along\n"
      "arrows are seen), shown again and again. Any other name gives a PNG picture of the\n"
      "board after --moves. OUT is replaced only by a complete picture; it may not be LEVEL\n"
      "itself, and an existing level text OUT (a name ending in .txt) is only replaced with\n"
      "--force.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file or text."));
  parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("Picture file to write."));
  const QCommandLineOption scaleOption(
      QStringLiteral("scale"),
      QStringLiteral("Enlarge every pixel to N x N, 1 to %1 (default 1).").arg(maxScale),
      QStringLiteral("N"), QStringLiteral("1"));
  const QCommandLineOption movesOption(QStringLiteral("moves"),
                                       QStringLiteral("Play this move string first (U R D L)."),
                                       QStringLiteral("MOVES"));
  const QCommandLineOption everyRedraw(QStringLiteral("every-redraw"),
                                       QStringLiteral("GIF: a frame per redraw, not per key."));
  const QCommandLineOption delayOption(
      QStringLiteral("delay"),
      QStringLiteral("GIF: each frame shows MS milliseconds, 20 to "
                     "60000 (default 300; GIF counts in 10 ms)."),
      QStringLiteral("MS"), QStringLiteral("300"));
  const QCommandLineOption endDelayOption(
      QStringLiteral("end-delay"),
      QStringLiteral("GIF: the last frame shows MS milliseconds, 20 to 60000 (default 2000)."),
      QStringLiteral("MS"), QStringLiteral("2000"));
  const QCommandLineOption loopsOption(
      QStringLiteral("loops"),
      QStringLiteral("GIF: play it N more times, 0 to 65535; 0, the default, for ever."),
      QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption formatOption(
      QStringLiteral("format"),
      QStringLiteral("png or gif, whatever OUT's name (default: by "
                     "the name, png for '-')."),
      QStringLiteral("FORMAT"));
  const QCommandLineOption text = TextOption();
  const QCommandLineOption force = ForceOption(QStringLiteral("OUT"));
  parser.addOptions({scaleOption, movesOption, everyRedraw, delayOption, endDelayOption,
                     loopsOption, formatOption, text, force});
  const QString command = QStringLiteral("render");
  if (!ParseCommandLine(parser, command, arguments, 2, 2)) return exitSuccess;

  // The range is checked before the cast, and the highest bound passed below is 65535, so the
  // value fits an int. The option's first name is handed on for the error message.
  const auto number = [&](const QCommandLineOption& option, qulonglong lowest, qulonglong highest) {
    return static_cast<int>(
        ParseWholeNumber(command, option.names().front(), parser.value(option), lowest, highest));
  };
  const int scale = number(scaleOption, 1, maxScale);
  // The GIF figures are parsed for a PNG too, so a --delay of 5 is refused whatever the format.
  const int delay = number(delayOption, 20, 60000);
  const int endDelay = number(endDelayOption, 20, 60000);
  const int loops = number(loopsOption, 0, 65535);
  const QStringList positional = parser.positionalArguments();
  // This form of the name serves only to find the extension; the checks and the writes take
  // positional[1].
  const std::string out = FileName(positional[1]);
  // The name decides unless --format is given. A plain "-" does not end in .gif and so gives a
  // PNG.
  bool gif = EndsWith(out, ".gif");
  if (parser.isSet(formatOption)) {
    // Folded to lower case, so "GIF" is accepted as well; any other word is refused instead of
    // falling back to the name.
    const QString format = parser.value(formatOption).toLower();
    if (format != QLatin1String("png") && format != QLatin1String("gif")) {
      throw ToolError("render: --format '" + ArgumentBytes(parser.value(formatOption)) +
                      "' is not valid; expected png or gif");
    }
    gif = format == QLatin1String("gif");
  }
  // Without --moves the value is empty, no key is pressed, and the picture shows the level as it
  // starts.
  const std::vector<KeyCode> keys = ParseMoves(ArgumentBytes(parser.value(movesOption)));
  const LevelSource source = ReadLevelInput(positional[0], parser.isSet(text));
  // Both checks stand before the drawing, so a refused OUT costs no rendering and is not touched.
  RefuseOutputOverInput(command, positional[1], positional[0], source);
  ReplaceTextOnlyWithForce(command, positional[1], parser.isSet(force), OutputContent::Other);
  const Board& level = source.level.board;

  if (gif) {
    // RecordPlay starts from the level itself, so no game is set up here. By key press, three
    // moves give four boards: the start and one after each key.
    const std::vector<Board> boards = RecordPlay(
        level, keys, parser.isSet(everyRedraw) ? FrameStep::Redraw : FrameStep::KeyPress);
    // The four settings are all ints, so a swapped pair would still compile; the order is scale,
    // delay, end delay, loops. A loops value of 0 repeats for ever.
    const QByteArray bytes = EncodeBoardAnimation(boards, {scale, delay, endDelay, loops});
    // The length is passed along because GIF data can contain zero bytes. The view does not own
    // them, so bytes has to live until the write is done.
    WriteOutput(positional[1],
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } else {
    HeadlessRules game;
    StartLevel(game, level);
    // The play changes game in place, and only the board it leaves is drawn.
    PlayMoves(game, keys);
    WriteOutput(positional[1], PngBytes(RenderBoard(game.board, scale)));
  }
  return exitSuccess;
}

}  // namespace velmora::tool
