#!/bin/sh
# A kill that arrives just before the rename that puts a replaced output in place (SHIM sends
# SIGTERM there) leaves the old file or the new one, whole, and no temporary file beside it.
# Usage: KillCli.sh VELMORA_LEVEL SHIM SCRATCH_DIR
set -u
tool=$1
shim=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir/out"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

{
  echo '#@$~.E##########'
  i=1
  while [ $i -lt 16 ]; do
    echo '################'
    i=$((i + 1))
  done
} >"$dir/ferry.txt"
"$tool" pack "$dir/ferry.txt" "$dir/new.lvl" || fail "pack of the fixture failed"

for command in pack render unpack; do
  rm -f "$dir/out"/* "$dir/out"/.[!.]*
  printf 'old content' >"$dir/out/target"
  case $command in
    pack) set -- pack "$dir/ferry.txt" "$dir/out/target" ;;
    render) set -- render "$dir/ferry.txt" "$dir/out/target" ;;
    unpack) set -- unpack --force "$dir/new.lvl" "$dir/out/target" ;;
  esac
  LD_PRELOAD=$shim ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$tool" "$@" \
    >/dev/null 2>&1
  names=$(ls -A "$dir/out")
  [ "$names" = target ] || fail "$command killed at the rename left: $names"
  [ -s "$dir/out/target" ] || fail "$command killed at the rename left an empty file"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "a kill at the rename leaves no temporary file"
