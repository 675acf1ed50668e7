// The page's entry points into the game: plain C functions that the page's script calls.
#include <emscripten/emscripten.h>

#include <exception>
#include <optional>
#include <string>

#include "PageFolder.h"
#include "WebGame.h"
#include "velmora/WebLink.h"

namespace {

using velmora::web::PageFolder;
using velmora::web::WebGame;

// The folder where the prompt's names are looked up, as "/levels" in messages.
PageFolder& Folder() {
  static PageFolder folder("/levels");
  return folder;
}

std::optional<WebGame> game;
// The answer of the last call that gives one: a file name or a message, for velmora_text().
std::string answer;

std::string Text(const char* bytes, std::size_t size) { return {bytes, size}; }

}  // namespace

extern "C" {

// Starts a new game with the name typed at the prompt, exactly as typed (UTF-8). Returns 1 once
// the level is loaded and drawn; 0 when it cannot be used, with the message of the box that
// says so in velmora_text(), as the desktop game words it.
EMSCRIPTEN_KEEPALIVE int velmora_start(const char* name, std::size_t size) {
  Folder();  // a relative name is looked up there
  game.emplace();
  try {
    game->HandleLoad(Text(name, size));
    return 1;
  } catch (const std::exception& error) {
    game.reset();
    answer = velmora::web::StartupErrorText(error.what());
    return 0;
  }
}

// Ends the game: the page shows no board until the next start.
EMSCRIPTEN_KEEPALIVE void velmora_end() { game.reset(); }

// One key-down (the Windows key code and Shift 1, Ctrl 2, Alt 4). Returns bit 16 when the
// board's picture changed, with the cells that changed in the bits below, left | top << 4 |
// right << 8 | bottom << 12 (inclusive), and bit 17 when the win message is to be shown.
EMSCRIPTEN_KEEPALIVE int velmora_press(int keyCode, int shift) {
  if (!game) return 0;
  const velmora::web::PressOutcome outcome =
      game->Press(static_cast<std::int16_t>(keyCode), static_cast<std::int16_t>(shift));
  const auto& area = outcome.repaint;
  const int repaint =
      area.Empty() ? 0 : 1 << 16 | area.left | area.top << 4 | area.right << 8 | area.bottom << 12;
  return repaint | (outcome.winMessage ? 1 << 17 : 0);
}

// The board's picture, 256 x 256 RGBA pixels, valid until the game ends; null without a game.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velmora_picture() {
  return game ? game->Picture().Pixels() : nullptr;
}

// Adds a file to the folder (see PageFolder::Add). Returns 1 with the name to fill the prompt
// with in velmora_text(), or 0 with the problem there.
EMSCRIPTEN_KEEPALIVE int velmora_add_file(const char* name, std::size_t nameSize, const char* bytes,
                                          std::size_t size) {
  try {
    answer = Folder().Add(Text(name, nameSize), {bytes, size});
    return 1;
  } catch (const std::exception& error) {
    answer = error.what();
    return 0;
  }
}

// Adds the level that the page's link carries as shared.lvl. Returns 1 with the name in
// velmora_text(), 0 with the problem there, or -1 for a link that carries no level at all.
EMSCRIPTEN_KEEPALIVE int velmora_add_link_level(const char* link, std::size_t size) {
  const std::string text = Text(link, size);
  if (!velmora::HasWebLinkLevel(text)) return -1;
  try {
    answer = Folder().AddLinkLevel(text);
    return 1;
  } catch (const std::exception& error) {
    answer = error.what();
    return 0;
  }
}

// The answer of the last call that gives one, as a NUL-terminated UTF-8 string.
EMSCRIPTEN_KEEPALIVE const char* velmora_text() { return answer.c_str(); }

}  // extern "C"
