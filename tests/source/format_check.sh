#!/usr/bin/env bash
# format_check.sh CLANG_FORMAT ROOT: every C++ file of the project as .clang-format lays it out;
# fails naming the files that drift and the command that lays them out.
set -uo pipefail
clang_format=$1
cd "$2" || exit 2
if [ -d .git ] || [ -f .git ]; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src cli tools tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
# One call for every file; its warnings begin with the name of the file that drifts.
mapfile -t drifting < <("$clang_format" --dry-run "${files[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ "${#drifting[@]}" -ne 0 ]; then
  echo "${#drifting[@]} file(s) drift from .clang-format:"
  printf '  %s\n' "${drifting[@]}"
  echo "lay them out with: clang-format -i ${drifting[*]}"
  exit 1
fi
echo "${#files[@]} files laid out as .clang-format says"
