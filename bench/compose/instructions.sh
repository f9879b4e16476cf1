#!/usr/bin/env bash
# Instructions per default document, in all and by phase, counted by callgrind: the loop of
# BM_Compose/lines:2 without its set-up, divided by the documents it composed.
#   bench/compose/instructions.sh [compose_bench] [lines] [seconds]   (needs Debian's valgrind)
# The layout's tables, made at the first document, are shared out over the documents of the
# run: a longer run (seconds of the benchmark's own time) brings the figure closer to the loop's.
set -euo pipefail
bench=${1:-build/test/bench/compose/compose_bench}
lines=${2:-2}
seconds=${3:-0.5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" \
  --toggle-collect='*BM_Compose*' --toggle-collect='*Desk::Desk*' \
  "$bench" --benchmark_filter="BM_Compose/lines:$lines\$" --benchmark_min_time="$seconds" >/dev/null 2>&1

# The documents: the calls of ComposeDocument, summed over its callers (of the form that
# composes into a document the caller holds, where the program has it).
documents=$(awk '
  /^c?fn=\([0-9]+\) / { id = $1; sub(/^c?fn=/, "", id); name[id] = $0 }
  /^cfn=/ { id = $1; sub(/^cfn=/, "", id); callee = id; next_calls = 1; next }
  next_calls && /^calls=/ {
    split($1, c, "=")
    if (name[callee] ~ /Generator::ComposeDocument\(int, int, halyard::cPRDOC&\)$/) into += c[2]
    if (name[callee] ~ /Generator::ComposeDocument\(int, int\)$/) made += c[2]
  }
  { next_calls = 0 }
  END { print (into > 0 ? into : made) }' "$out")
total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
echo "documents $documents, instructions per document $((total / documents))"

# Each function's own instructions (inlined code counted where it was inlined), by phase.
callgrind_annotate --auto=no "$out" 2>/dev/null | awk -v docs="$documents" '
  /^ *[0-9,]+ +\(/ && /:/ && !/PROGRAM TOTALS/ {
    n = $1; gsub(",", "", n)
    f = $0; sub(/^[^:]*:/, "", f)  # the function, after its file
    if (f ~ /^(operator new|operator delete|malloc|free|_int_|tcache|malloc_consolidate)|_M_mutate|_M_create/)
      p = "allocation and release"
    else if (f ~ /EsendLine|Esend|CivilCard|CodeField|SeriesField|Positional|Enumerated|NineFields|RelDocType/)
      p = "ESEND line (its numbers apart)"
    else if (f ~ /Put(Int|Fixed|General)|Append(Int|Fixed|General)|RoundScaled|NearCents|Significant|StripZeros|NumberBefore|DigitsBefore|to_chars|GeneralDigits|AppendRight|Blanks/)
      p = "numbers written"
    else if (f ~ /MemoryForm|WholeInteger|Parse/)
      p = "form controls read"
    else if (f ~ /Random|cents|WorkOutAmounts|Items\(|Customers\(|DocTypeTable/)
      p = "draws, amounts, tables"
    else if (f ~ /memcpy|memmove|memset|TextBuilder|basic_string|_M_append|_M_replace/)
      p = "text copied and appended"
    else
      p = "the composer itself and the loop"
    sum[p] += n
  }
  END { for (p in sum) printf "  %-34s %6.0f\n", p, sum[p] / docs }' | sort -k1,1
