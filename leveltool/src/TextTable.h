// Tables of text for the commands that report on many levels.
#pragma once

#include <string>
#include <vector>

namespace velmora::tool {

// The rows as columns two spaces apart, each as wide as its widest cell in characters (cells
// are UTF-8). Columns whose entry in `rightAligned` is true are aligned right, the others left;
// the last column is not padded. Each row ends with a line feed.
std::string FormatTable(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& rightAligned);

}  // namespace velmora::tool
