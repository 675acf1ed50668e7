// Characters that show no glyph of their own, from a table made from the Unicode database.
#include "Invisible.h"

#include <algorithm>
#include <iterator>

namespace velmora::utf8 {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

constexpr Range invisible[] = {
#include "InvisibleCharacters.inc"
};

}  // namespace

bool IsInvisible(char32_t c) {
  // The last range whose first code point is not above c is the only one that can hold it.
  const Range* after =
      std::upper_bound(std::begin(invisible), std::end(invisible), c,
                       [](char32_t value, const Range& r) { return value < r.first; });
  return after != std::begin(invisible) && c <= std::prev(after)->last;
}

}  // namespace velmora::utf8
