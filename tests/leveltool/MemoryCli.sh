#!/bin/sh
# velmora-level's searches under memory limits: under an address-space or data-size limit every
# search ends as "limit reached" naming what bound (never an abort), the default memory limit
# fits under such a limit, and the peak resident memory stays within --memory plus the program's
# own start-up size, on LEVEL and on ARROWS (a level with arrows). Usage:
# MemoryCli.sh VELMORA_LEVEL LEVEL ARROWS WORK_FOLDER
set -u
tool=$1
level=$2
arrows=$3
work=$4
mkdir -p "$work"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME STATUS EXPECTED_TEXT PRLIMIT_OPTION COMMAND...: exit STATUS (3: a limit; verify
# says 1, a level not solved), EXPECTED_TEXT on standard output.
run() {
  name=$1
  want=$2
  expected=$3
  limit=$4
  shift 4
  prlimit "$limit" "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  if [ "$status" -ne "$want" ]; then
    fail "$name: exit $status, expected $want"
    cat "$work/$name.out" "$work/$name.err"
  elif ! grep -q -- "$expected" "$work/$name.out"; then
    fail "$name: expected '$expected' in"
    cat "$work/$name.out"
  fi
}

# A --memory beyond what the limit lets the process have: the system refuses first, on some
# thread, and the search says so and gives no --memory advice.
run solve-address-space 3 "the system refused more memory (address-space limit of 256 MiB)" \
  --as=268435456 solve --memory 2G --threads 6 "$level"
run solve-data-size 3 "the system refused more memory (data-size limit of 160 MiB)" \
  --data=167772160 solve --memory 2G --threads 6 "$level"
run hint-address-space 3 "the system refused more memory (address-space limit of 256 MiB)" \
  --as=268435456 hint --memory 2G --threads 6 "$level"
run verify-address-space 1 "LIMIT REACHED: the system refused more memory" \
  --as=268435456 verify --memory 2G --threads 6 "$level"
if grep -q -- "raise --memory" "$work/solve-address-space.out"; then
  fail "solve-address-space: advises --memory, which did not bind"
fi
# Without --memory the limit is worked out under the address-space limit, and it is what binds.
run solve-default 3 "the memory limit of [0-9]* MiB is full" --as=268435456 solve --threads 6 "$level"
if ! grep -Eq "memory limit of ([4-9][0-9]|1[01][0-9]|12[0-8]) MiB is full" "$work/solve-default.out"; then
  fail "solve-default: the default memory limit is not about half of the room under 256 MiB"
  cat "$work/solve-default.out"
fi

# The peak resident memory at small budgets, against the start-up size of the same command.
peak() {
  /usr/bin/time -f %M -o "$work/time" "$tool" "$@" >/dev/null 2>&1
  tail -n 1 "$work/time"
}
for room in "$level" "$arrows"; do
  start=$(peak solve --max-states 1 --memory 32M "$room")
  for mib in 64 128 256; do
    used=$(peak solve --memory ${mib}M "$room")
    if [ "$used" -gt $((start + mib * 1024)) ]; then
      fail "$(basename "$room"): --memory ${mib}M peaked at $used KiB, more than $mib MiB and the start-up $start KiB"
    else
      echo "$(basename "$room"): --memory ${mib}M: peak $used KiB (start-up $start KiB)"
    fi
  done
done

# Budgets that cannot search are refused with the least one named.
if "$tool" solve --memory 1 "$level" >/dev/null 2>"$work/small.err"; then
  fail "--memory 1 was taken"
elif ! grep -q "too small to search in; the least is 32M" "$work/small.err"; then
  fail "--memory 1: $(cat "$work/small.err")"
fi

[ "$failures" -eq 0 ]
