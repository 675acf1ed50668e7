// A press on a copy of the rules with the probed cell turned to Floor.
#include "TouchProbe.h"

namespace velmora::detail {

bool PressReads(const SearchRules& rules, KeyCode key, std::size_t cell) {
  SearchRules probe = rules;
  probe.board.cells[cell] = Floor;
  probe.HandleKeyDown(static_cast<std::int16_t>(key), 0);
  return probe.board.cells[cell] != Floor;
}

}  // namespace velmora::detail
