// Links to the web edition that carry a level: the page's address, then "#level=" and the
// level file's 256 bytes in base64url without padding.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "velmora/Board.h"

namespace velmora {

// A link whose level cannot be used; what() says what is wrong with it.
class WebLinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Characters of a level in a link: 256 bytes in base64url (RFC 4648, section 5), unpadded.
inline constexpr std::size_t webLinkLevelLength = 342;

// `base` (the page's address, e.g. "file:///usr/share/velmora/web/index.html") followed by
// "#level=" and the level. Throws WebLinkError if `base` has a fragment of its own already.
std::string WebLink(const Board& level, std::string_view base);

// Whether a link carries a level: its fragment (what follows the first '#', or the whole text
// if it holds none) starts with "level=".
bool HasWebLinkLevel(std::string_view link);

// The level that a link carries; `link` is a whole link or its fragment, with or without the
// '#'. Throws WebLinkError naming the problem: no level in it, a character that base64url does
// not use (with its position in the level), or a level of the wrong size.
Board LevelFromWebLink(std::string_view link);

}  // namespace velmora
