#!/bin/sh
# Checks that each program was built with the distribution's hardening: a position-independent
# executable, full RELRO with immediate binding, the stack protector and fortified C library
# calls in use, and, on x86-64, control-flow protection. Stack clash protection leaves no mark
# that a check could find. Usage: check-hardening.sh PROGRAM...
set -u
failures=0
fail() {
  echo "FAIL: $1: $2"
  failures=$((failures + 1))
}
for program in "$@"; do
  before=$failures
  [ -f "$program" ] || { fail "$program" "no such program"; continue; }
  header=$(readelf -hW "$program")
  dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
  echo "$header" | grep -q 'Type: *DYN' || fail "$program" "not a position-independent executable"
  echo "$dynamic" | grep -q '(FLAGS_1).*PIE' || fail "$program" "not marked PIE"
  echo "$segments" | grep -q 'GNU_RELRO' || fail "$program" "no RELRO segment"
  echo "$dynamic" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
    fail "$program" "no BIND_NOW: symbols are bound lazily, so its RELRO is only partial"
  echo "$symbols" | grep -qx '__stack_chk_fail' || fail "$program" "no stack protector (__stack_chk_fail)"
  echo "$symbols" | grep -Eq '^__[a-z0-9_]+_chk$' || fail "$program" "no fortified functions (__*_chk)"
  # Control-flow protection puts an endbr64 at the start of every function that may be called
  # indirectly. The C library's start files bring two without it, and lack the marking that
  # would let the whole program be flagged, so the instructions themselves are counted.
  case $(echo "$header" | sed -n 's/.*Machine: *//p') in
    *X86-64*)
      landings=$(objdump -d --no-show-raw-insn "$program" | grep -c 'endbr64')
      [ "$landings" -gt 16 ] ||
        fail "$program" "no control-flow protection: only $landings endbr64 instructions"
      ;;
  esac
  [ "$failures" -eq "$before" ] && echo "$program: PIE, full RELRO with BIND_NOW, stack protector, fortified, control-flow protection"
done
[ "$failures" -eq 0 ]
