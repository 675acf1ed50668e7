#!/bin/sh
# Fails if any ELF program or library under the given folders has a run path (RUNPATH or RPATH)
# with an empty or relative entry: the dynamic loader reads those from the current folder, so a
# library put there would be loaded and run. $ORIGIN (the program's own folder) and absolute
# folders are fine. Usage: check-run-paths.sh FOLDER...
set -u
report=$(find "$@" -type f -size +1k -print | while IFS= read -r file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = "177ELF" ] || continue
  echo "checked"
  path=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
  [ -n "$path" ] || continue
  # Each entry between colons; a leading, trailing or doubled colon is an empty entry.
  rest=$path:
  while [ -n "$rest" ]; do
    entry=${rest%%:*}
    rest=${rest#*:}
    case $entry in
      /* | '$ORIGIN' | '$ORIGIN/'*) ;;
      *)
        echo "FAIL: $file has the run path '$path', whose entry '$entry' is looked up from the current folder"
        break
        ;;
    esac
  done
done)
checked=$(echo "$report" | grep -c '^checked$')
echo "$report" | grep '^FAIL' && exit 1
[ "$checked" -gt 0 ] || { echo "FAIL: no ELF files under $*"; exit 1; }
echo "$checked ELF files, none with an empty or relative run path entry"
