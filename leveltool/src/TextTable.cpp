// Aligned columns of UTF-8 text.
#include "TextTable.h"

#include <algorithm>

#include "Arguments.h"

namespace velmora::tool {

namespace {

// Lays out a table in two passes: the first finds the width of each column, the second pads the
// cells to it. Widths come from the text that ArgumentText makes of a cell, not from its bytes.
std::size_t Shown(const std::string& cell) {
  return static_cast<std::size_t>(ArgumentText(cell.c_str()).size());
}

}  // namespace

std::string FormatTable(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& rightAligned) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    // A row's last cell is not measured, since it gets no padding; a long one therefore widens
    // nothing.
    for (std::size_t i = 0; i + 1 < row.size(); ++i) widths[i] = std::max(widths[i], Shown(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i + 1 == row.size()) {
        line += row[i];
        break;
      }
      // Cannot wrap below zero, because the first pass measured this same cell.
      const std::size_t pad = widths[i] - Shown(row[i]);
      const bool right = i < rightAligned.size() && rightAligned[i];
      if (right) line.append(pad, ' ');
      line += row[i];
      if (!right) line.append(pad, ' ');
      line += "  ";
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace velmora::tool
