// The game in the page: the rules with the board shown in the page's picture cells.
#pragma once

#include <string>

#include "BoardPicture.h"
#include "velmora/Rules.h"

namespace velmora::web {

// What one key press calls for in the page.
struct PressOutcome {
  BoardPicture::Area repaint;  // the cells whose picture changed
  bool winMessage = false;     // "You have won this level!" is to be shown
};

class WebGame : public Rules {
 public:
  // Start-up once the prompt has been answered: loads the named level file exactly as named,
  // draws it, draws it once more and finds the player, as the desktop game's start-up does.
  // Throws LevelFileError (the game then holds no level) when the file cannot be used.
  void HandleLoad(const std::string& fileName);

  // One key-down, handed to the rules' key handler.
  PressOutcome Press(std::int16_t keyCode, std::int16_t shift);

  const BoardPicture& Picture() const { return picture_; }

 protected:
  void DrawBoard() override;
  // A page cannot wait inside a key press for the user to close a box. Everything the rules do
  // after the message is a redraw of the same board, so the page shows the message once the key
  // press has been handled and drawn, and takes no keys until it is closed.
  void ShowWinMessage() override;

 private:
  BoardPicture picture_;
  bool winMessage_ = false;
};

// The text of the box that tells why the game cannot start, as the desktop game words it.
std::string StartupErrorText(const std::string& problem);

}  // namespace velmora::web
