#!/usr/bin/env bash
# Time and peak memory of whole halyard-cli runs against the number of documents (one a file)
# and against the number of item lines (one document), each run into a fresh folder under
# TMPDIR (default /tmp), begun after sync. Prints one table row a run:
#   documents|lines  wall s  user s  system s  peak MiB  bytes written
# Usage: bench/scaling.sh [build/test/cli/halyard-cli] [extra halyard-cli options...]
set -euo pipefail
cli=${1:-build/test/cli/halyard-cli}
shift || true
tmp=${TMPDIR:-/tmp}

measure() {  # label, then the run's options
  local label=$1 folder
  shift
  folder=$(mktemp -d "$tmp/halyard-scaling-XXXXXX")
  sync
  local figures
  figures=$(/usr/bin/time -f "%e %U %S %M" "$cli" --quiet --seed 42 --now "2026-01-02 03:04:05" \
    --target "$folder" "$@" "${extra[@]}" 2>&1 >/dev/null | tail -1)
  local bytes
  bytes=$(find "$folder" -type f -printf "%s\n" | awk "{ s += \$1 } END { print s + 0 }")
  rm -rf "$folder"
  read -r wall user system peak <<<"$figures"
  printf '%-22s %8s %7s %8s %9.1f %14s\n' "$label" "$wall" "$user" "$system" \
    "$(echo "$peak / 1024" | bc -l)" "$bytes"
}

extra=("$@")
printf '%-22s %8s %7s %8s %9s %14s\n' "run" "wall s" "user s" "system s" "peak MiB" "bytes"
for documents in 1000 10000 100000 1000000; do
  measure "$documents documents" --count "$documents" --batch 1
done
for lines in 1 10 100 1000 10000 100000 999999; do
  measure "$lines lines" --count 1 --batch 1 --lines "$lines"
done
