// A state that a codec's compact layout cannot hold: the search then starts again with whole
// boards.
#pragma once

#include <stdexcept>

namespace velmora::detail {

class CodecFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velmora::detail
