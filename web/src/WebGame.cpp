// The game in the page: start-up, key presses, and the two services the rules call.
#include "WebGame.h"

namespace velmora::web {

void WebGame::HandleLoad(const std::string& fileName) {
  LoadLevel(fileName);
  DrawBoard();
  LocatePlayer();
}

PressOutcome WebGame::Press(std::int16_t keyCode, std::int16_t shift) {
  repaint_ = false;
  winMessage_ = false;
  HandleKeyDown(keyCode, shift);
  return {repaint_, winMessage_};
}

void WebGame::DrawBoard() { repaint_ = picture_.Show(board) || repaint_; }

void WebGame::ShowWinMessage() { winMessage_ = true; }

std::string StartupErrorText(const std::string& problem) {
  return "Velmora cannot start: " + problem + ".";
}

}  // namespace velmora::web
