// velmora-level link: a link to the web edition that carries a level in its address.
#include <QCommandLineParser>
#include <QUrl>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "velmora/WebLink.h"

namespace velmora::tool {

namespace {

// The installed page, so that a link opens offline on the machine that made it.
std::string InstalledPage() {
  // Gives a file: URL with spaces and non-ASCII characters percent-encoded, so the address stays
  // in one piece when printed. The macro must expand to a string literal for QStringLiteral to
  // take it.
  return QUrl::fromLocalFile(QStringLiteral(VELMORA_WEB_INDEX))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

}  // namespace

int RunLink(const QStringList& arguments) {
  QCommandLineParser parser;
  // The page's address goes in through a single arg() call, so percent signs in the encoded path
  // are not read as place markers.
  parser.setApplicationDescription(
      QStringLiteral(
          "Prints a link to the web edition that carries LEVEL (a level file, or a level text)\n"
          "in its address: BASE, then #level= and the level's 256 bytes in base64url without\n"
          "padding. Opened in a browser, the page adds the level to its folder as shared.lvl\n"
          "and fills the \"Filename:\" prompt with that name. BASE is by default the installed\n"
          "page,\n  %1\ngive the address of a hosted copy with --base.\n"
          "Exit status: 0 on success, 2 on any error.")
          .arg(QString::fromStdString(InstalledPage())));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file or text."));
  const QCommandLineOption base(QStringLiteral("base"),
                                QStringLiteral("The page's address (index.html of the site)."),
                                QStringLiteral("URL"));
  const QCommandLineOption text = TextOption();
  parser.addOptions({base, text});
  if (!ParseCommandLine(parser, QStringLiteral("link"), arguments, 1, 1)) return exitSuccess;

  // Read before the page is chosen, so a bad level is reported ahead of a bad --base.
  const Board level =
      ReadLevelInput(parser.positionalArguments()[0], parser.isSet(text)).level.board;
  const std::string page = parser.isSet(base) ? FileName(parser.value(base)) : InstalledPage();
  try {
    // WebLink runs before anything is printed, so a refused address leaves standard output empty.
    // Only WebLinkError is reworded to name --base; other errors pass through unchanged.
    WriteStandardOutput(WebLink(level, page) + "\n");
  } catch (const WebLinkError& error) {
    throw ToolError(std::string("link: --base: ") + error.what());
  }
  return exitSuccess;
}

}  // namespace velmora::tool
