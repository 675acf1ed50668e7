// The exit statuses of velmora-level, for every command (the man page's EXIT STATUS).
#pragma once

namespace velmora::tool {

// Done; for solve and hint a solution was found, for check no warnings, for verify every level
// solved. Help and version exit with it too.
inline constexpr int exitSuccess = 0;
// The command ran and its answer is no: solve found no solution, hint no win from there, check
// warnings, verify a level that is not solved.
inline constexpr int exitNegative = 1;
// Any error: bad arguments, unreadable or bad input, unwritable output.
inline constexpr int exitError = 2;
// solve, hint: the state or memory limit was reached before the answer was known.
inline constexpr int exitLimit = 3;

}  // namespace velmora::tool
