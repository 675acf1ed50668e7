// The game in the page: start-up, key presses, and the two services the rules call.
#include "WebGame.h"

namespace velmora::web {

void WebGame::HandleLoad(const std::string& fileName) {
  LoadLevel(fileName);
  DrawBoard();
  LocatePlayer();
}

PressOutcome WebGame::Press(std::int16_t keyCode, std::int16_t shift) {
  winMessage_ = false;
  picture_.TakeChanges();
  HandleKeyDown(keyCode, shift);
  return {picture_.TakeChanges(), winMessage_};
}

void WebGame::DrawBoard() { picture_.Show(board); }

void WebGame::ShowWinMessage() { winMessage_ = true; }

std::string StartupErrorText(const std::string& problem) {
  return "Velmora cannot start: " + problem + ".";
}

}  // namespace velmora::web
