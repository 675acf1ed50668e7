#!/bin/sh
# Command-line tests of "velmora-level play": exit status and messages for bad input, and the
# JSON report of a small level. Usage: PlayCli.sh VELMORA_LEVEL SCRATCH_DIR
set -u
tool=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect STATUS TEXT ARGUMENTS...: the tool exits with STATUS and its stderr holds TEXT.
expect() {
  want=$1
  text=$2
  shift 2
  "$tool" "$@" >"$dir/out" 2>"$dir/err"
  got=$?
  if [ "$got" -ne "$want" ] || ! grep -qF -- "$text" "$dir/err"; then
    fail "velmora-level $*: exit $got (want $want), stderr should hold '$text' but is:"
    cat "$dir/err"
  fi
}

# A level with the player at (1, 1), a block at (2, 1), water at (3, 1) and the exit at (5, 1).
level=$dir/small.lvl
{
  head -c 17 /dev/zero
  printf '\003\002\004\000\005'
  head -c 234 /dev/zero
} >"$level"
head -c 10 /dev/zero >"$dir/short.lvl"

expect 2 "level file '$dir/missing.lvl' does not exist" play "$dir/missing.lvl" R
expect 2 "level file '$dir/short.lvl' holds 10 bytes; a level needs 256" play "$dir/short.lvl" R
expect 2 "level file '$dir' is a directory" play "$dir" R
expect 2 "level file '/dev/null' is not a regular file" play /dev/null R
expect 2 "no level file was named" play "" R
expect 2 "unexpected character 'x' at position 3" play "$level" RRxU
expect 2 "unexpected character byte 0x01 at position 2" play "$level" "$(printf 'R\001U')"
expect 2 "expected 2 arguments, got 0" play
expect 2 "expected 2 arguments, got 1" play "$level"
expect 2 "expected 2 arguments, got 3" play "$level" R R

# Push the block into the water, walk on twice, bump into the exit.
"$tool" play "$level" "RR R r" --json >"$dir/out" 2>"$dir/err"
status=$?
board='0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3,5'
i=22
while [ $i -lt 256 ]; do
  board="$board,0"
  i=$((i + 1))
done
want="{\"board\":[$board],\"player\":[4,1],\"redraws\":5,\"wins\":1}"
if [ "$status" -ne 0 ] || [ "$(cat "$dir/out")" != "$want" ]; then
  fail "play --json: exit $status, output:"
  cat "$dir/out" "$dir/err"
  echo "expected: $want"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all play command-line checks passed"
