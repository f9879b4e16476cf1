#!/usr/bin/env bash
# The Debian package cpack builds: its files, and lintian's verdict (no error, no warning).
set -uo pipefail
source "$(dirname "$0")/common.sh"

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; finish; }
deb=$(find "$scratch" -maxdepth 1 -name '*.deb')
dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb cannot unpack $deb"
expect_installed_files "$scratch/root/usr"
expect_libraries_on_demand "$scratch/root/usr"

lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1
status=$?
grep -v '^running with root privileges' "$scratch/lintian.log"
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings in the package (status $status)"

finish
