// The rules with the window services reduced to what the search needs: was the win shown?
#pragma once

#include "velmora/Rules.h"

namespace velmora::detail {

class SearchRules final : public Rules {
 public:
  bool won = false;

 protected:
  void DrawBoard() override {}
  void ShowWinMessage() override { won = true; }
};

}  // namespace velmora::detail
