#!/usr/bin/env bash
# verify --manifest beside plain verify of the same files (verify_bench --manifest-paired), for
# runs of 10,000 to 1,000,000 documents, one a file, each made with its manifest by halyard-cli
# (seed 42, a pinned time, the default writers) into a fresh folder under TMPDIR (default /tmp)
# after sync, and removed afterwards. Prints the host's load before each size, then the pairs.
# Usage: bench/verify/manifest_scaling.sh [PAIRS [DOCUMENTS...]]
set -euo pipefail
cli=${CLI:-build/test/cli/halyard-cli}
bench=${BENCH:-build/test/bench/verify/verify_bench}
pairs=${1:-5}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
tmp=${TMPDIR:-/tmp}

folder=
trap 'if [ -n "$folder" ]; then rm -rf "$folder"; fi' EXIT
for documents in "${sizes[@]}"; do
  folder=$(mktemp -d "$tmp/halyard-manifest-XXXXXX")
  mkdir "$folder/run"
  "$cli" --quiet --seed 42 --now "2026-01-02 03:04:05" --count "$documents" --batch 1 \
    --target "$folder/run" --manifest "$folder/run.jsonl"
  sync
  echo "$(date -u '+%Y-%m-%d %H:%M') UTC, load $(cut -d' ' -f1-3 /proc/loadavg), $(df -T "$folder" | awk 'NR == 2 { print $2 }') at $tmp"
  "$bench" --manifest-paired "$pairs" "$folder/run" "$folder/run.jsonl"
  rm -rf "$folder"
  folder=
done
