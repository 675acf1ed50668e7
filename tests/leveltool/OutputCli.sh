#!/bin/sh
# Command-line tests of where velmora-level's outputs go: '-' and /dev/stdout are standard
# output, FIFOs and device nodes are written into and never replaced, file names are used as the
# bytes given, and a replaced file keeps its mode. Usage: OutputCli.sh VELMORA_LEVEL SCRATCH_DIR
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A small level as a text and as a level file.
text=$dir/ferry.txt
{
  echo '; title: Ferry'
  echo '#@$~.E##########'
  i=1
  while [ $i -lt 16 ]; do
    echo '################'
    i=$((i + 1))
  done
} >"$text"
"$tool" pack "$text" "$dir/ferry.lvl" || fail "pack of the fixture failed"

# '-' is standard output for every command that writes; they run in the scratch folder, where a
# file named '-' would show.
cd "$dir" || exit 1
[ "$("$tool" pack "$text" - | cmp - "$dir/ferry.lvl" && echo same)" = same ] || fail "pack TEXT - is not the level on standard output"
"$tool" render "$dir/ferry.lvl" - >"$dir/stdout.png" || fail "render LEVEL - failed"
[ "$(head -c 8 "$dir/stdout.png" | od -An -c | tr -d ' ')" = "211PNG\r\n032\n" ] || fail "render LEVEL - did not write a PNG to standard output"
"$tool" unpack "$dir/ferry.lvl" - | grep -q '^#@\$~\.E' || fail "unpack LEVEL - did not print the text"
"$tool" play "$dir/ferry.lvl" R --output - >"$dir/played" || fail "play --output - failed"
[ ! -e "$dir/-" ] || fail "a file named '-' was written"

# /dev/stdin from a pipe is standard input, as '-' is.
cat "$text" | "$tool" pack /dev/stdin "$dir/piped.lvl" || fail "pack /dev/stdin from a pipe failed"
cmp -s "$dir/piped.lvl" "$dir/ferry.lvl" || fail "pack /dev/stdin did not read the piped text"

# /dev/stdout into a pipe: the picture goes through the pipe.
bytes=$("$tool" render "$dir/ferry.lvl" /dev/stdout | wc -c)
[ "$bytes" -gt 100 ] || fail "render LEVEL /dev/stdout | wc -c gave $bytes bytes"

# A FIFO is written into and stays a FIFO.
mkfifo "$dir/fifo"
timeout 20 cat "$dir/fifo" >"$dir/from-fifo" &
reader=$!
timeout 20 "$tool" pack "$text" "$dir/fifo" || fail "pack into a FIFO failed"
if [ -p "$dir/fifo" ]; then
  wait $reader
  cmp -s "$dir/from-fifo" "$dir/ferry.lvl" || fail "the FIFO did not receive the level"
else
  fail "the FIFO was replaced"
  kill $reader 2>/dev/null
fi

# A character device node is written into, never replaced. A copy of /dev/null's node stands in
# for /dev/null itself, which a faulty tool run as root would replace for the whole machine.
# Only root may make one.
if [ "$(id -u)" -eq 0 ]; then
  mknod "$dir/null" c 1 3
  "$tool" pack "$text" "$dir/null" || fail "pack onto a device node failed"
  [ -c "$dir/null" ] || fail "pack replaced the device node with a regular file"
fi

# File names are the bytes given, also when they are not UTF-8.
odd=$(printf '%s/out\377.lvl' "$dir")
"$tool" pack "$text" "$odd" || fail "pack to a non-UTF-8 name failed"
[ -f "$odd" ] || fail "pack did not write the non-UTF-8 name as given"
[ -z "$(ls "$dir" | grep "$(printf 'out\357\277\275')")" ] || fail "pack wrote a different name (U+FFFD)"
"$tool" unpack "$odd" >/dev/null || fail "unpack of an existing non-UTF-8 name failed"
"$tool" solve "$odd" >/dev/null || fail "solve of an existing non-UTF-8 name failed"
# A zero-width no-break space (U+FEFF, the byte order mark) inside a name is kept too.
bom=$(printf '%s/bom\357\273\277.lvl' "$dir")
"$tool" pack "$text" "$bom" || fail "pack to a name holding U+FEFF failed"
[ -f "$bom" ] || fail "pack dropped U+FEFF from the name: $(ls "$dir" | grep bom)"

# A replaced file keeps its mode, and nothing else is left in the folder. A read-only file is
# replaced only by root, who may write it; anyone else is told that it is not writable.
cp "$dir/ferry.lvl" "$dir/kept.lvl"
chmod 0444 "$dir/kept.lvl"
: >"$dir/err"
before=$(ls -A "$dir" | wc -l)
if [ "$(id -u)" -eq 0 ]; then
  "$tool" pack "$text" "$dir/kept.lvl" || fail "pack over a read-only file failed"
else
  "$tool" pack "$text" "$dir/kept.lvl" 2>"$dir/err" && fail "pack over a read-only file succeeded"
  grep -q "it is not writable" "$dir/err" || fail "pack over a read-only file: $(cat "$dir/err")"
fi
[ "$(stat -c %a "$dir/kept.lvl")" = 444 ] || fail "the replaced file's mode is $(stat -c %a "$dir/kept.lvl"), not 444"
[ "$(ls -A "$dir" | wc -l)" = "$before" ] || fail "a file was left behind: $(ls -A "$dir")"

# Directories and other special files are refused.
"$tool" pack "$text" "$dir" 2>"$dir/err" && fail "pack onto a directory succeeded"
grep -q "it is a directory" "$dir/err" || fail "pack onto a directory: $(cat "$dir/err")"

# A name that starts with '-' goes after '--'.
cp "$text" "$dir/-dash.txt"
(cd "$dir" && "$tool" pack -- -dash.txt -dash.lvl) || fail "pack -- -dash.txt -dash.lvl failed"
[ -f "$dir/-dash.lvl" ] || fail "pack -- did not write -dash.lvl"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all output command-line checks passed"
