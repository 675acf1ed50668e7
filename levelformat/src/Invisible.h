// Characters that show no glyph of their own, which a level text may not declare for a cell.
#pragma once

namespace velmora::utf8 {

// Controls, format characters, separators (spaces of every width), combining marks, surrogates,
// unassigned code points and non-characters, and the letters that fonts draw blank.
bool IsInvisible(char32_t c);

}  // namespace velmora::utf8
