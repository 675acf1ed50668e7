#!/usr/bin/env bash
# docs/levels.md and its animations are what scripts/make-level-docs writes from the level texts
# today: the titles, hints, shortest lengths and solutions are the levels' own.
# Usage: CheckLevelDocs.sh VELMORA_LEVEL SOURCE_DIR SCRATCH_DIR
set -euo pipefail
tool=$1
source=$2
scratch=$3
rm -rf "$scratch"
"$source/scripts/make-level-docs" "$tool" "$scratch" >/dev/null
status=0
diff -u "$source/docs/levels.md" "$scratch/levels.md" || status=1
for made in "$scratch"/levels/*.gif; do
  committed=$source/docs/levels/$(basename "$made")
  cmp -s "$made" "$committed" || { echo "FAIL: $committed differs from what the tool draws"; status=1; }
done
for committed in "$source"/docs/levels/*; do
  [ -e "$scratch/levels/$(basename "$committed")" ] || { echo "FAIL: $committed belongs to no level"; status=1; }
done
[ "$status" -eq 0 ] && echo "docs/levels.md and its animations are up to date" ||
  echo "run scripts/make-level-docs $tool to bring them up to date"
exit "$status"
