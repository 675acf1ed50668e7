// Random numbers that come out the same on every machine: std::mt19937_64, whose output the
// standard fixes, with distributions of our own, since the standard library's are not portable.
#pragma once

#include <cstdint>
#include <random>

namespace velmora::generator {

class Random {
 public:
  // A generator for try `index` of a run with `seed`: each try has its own stream, so that tries
  // can be made in any order and on any thread.
  Random(std::uint64_t seed, std::uint64_t index) : engine_(Mix(Mix(seed) ^ Mix(index + 1))) {}

  // A whole number from 0 to bound - 1, every one as likely (bound > 0).
  std::uint64_t Below(std::uint64_t bound) {
    // Draws above the last whole multiple of bound would favour the small results.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;) {
      const std::uint64_t draw = engine_();
      if (draw < limit) return draw % bound;
    }
  }
  // A whole number from `low` to `high`, both included.
  int Between(int low, int high) {
    return low + static_cast<int>(Below(static_cast<std::uint64_t>(high - low) + 1));
  }
  // True in `percent` of the draws.
  bool Chance(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }

 private:
  // SplitMix64's finalizer: nearby seeds give unrelated streams.
  static std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
  }

  std::mt19937_64 engine_;
};

}  // namespace velmora::generator
