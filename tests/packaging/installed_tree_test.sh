#!/usr/bin/env bash
# The tree `cmake --install` leaves, and the installed halyard-cli's choice of spooler library:
# the one named with --spooler-library, else the one in the system's library path, never the
# stand-in unless it is named.
set -uo pipefail
source "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; finish; }
expect_installed_files "$prefix"
if [ "$man" = ON ]; then
  # The pages help2man makes from --help: the exit codes a section of their own after OPTIONS,
  # not one more subsection of it.
  expect_sections() {
    local page=$1 found wanted
    shift
    found=$(zcat "$prefix/share/man/man1/$page.1.gz" |
            sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' | paste -sd '|')
    wanted=$(IFS='|'; echo "$*")
    [ "$found" = "$wanted" ] || fail "the sections of $page.1 are $found, not $wanted"
  }
  expect_sections halyard-cli NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "FILLING A FOLDER" "VIRTUAL PRINTER" PRINTER \
    ENVIRONMENT EXAMPLES "SEE ALSO"
  [ "$gui" = ON ] && expect_sections halyard NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" \
    "VIRTUAL PRINTER" ENVIRONMENT FILES "SEE ALSO"
fi
expect_libraries_on_demand "$prefix"
if [ "$gui" = ON ]; then
  # Its hints (two main categories, say) come with a success status.
  findings=$(desktop-file-validate "$prefix/share/applications/halyard.desktop" 2>&1)
  [ $? -eq 0 ] && [ -z "$findings" ] || fail "desktop-file-validate: $findings"
fi

cli=$prefix/bin/halyard-cli
standInDir=$prefix/$standIn
unset LD_LIBRARY_PATH
# halyard-cli's virtual printer channel, two batches, recorded by the stand-in (when it is the
# library loaded) in the spool folder $1; further arguments go to halyard-cli.
virtual_run() {
  CORVAPI_SPOOL_DIR=$1 "$cli" --channel virtual --target 'lane@127.0.0.1' --count 2 --batch 1 \
    --quiet "${@:2}" 2>"$scratch/err"
}
recorded_both() { [ -f "$1/127.0.0.1/lane/000002.txt" ]; }

virtual_run "$scratch/named" --spooler-library "$standInDir/libcorvapi.so" ||
  fail "a run with --spooler-library failed: $(cat "$scratch/err")"
recorded_both "$scratch/named" || fail "the library named with --spooler-library got no batches"

LD_LIBRARY_PATH=$standInDir virtual_run "$scratch/path" ||
  fail "a run with the stand-in's folder in LD_LIBRARY_PATH failed: $(cat "$scratch/err")"
recorded_both "$scratch/path" || fail "the library in the library path got no batches"

if PATH=$PATH:/usr/sbin:/sbin ldconfig -p | grep -q 'libcorvapi\.so '; then
  echo "skipped: the system's library path holds a libcorvapi.so, so a run without one is not tried"
else
  virtual_run "$scratch/none"
  status=$?
  [ "$status" -eq 3 ] || fail "with no spooler library to be found halyard-cli ended with $status, not 3"
  grep -q '^halyard-cli: LoadLibrary error ' "$scratch/err" ||
    fail "with no spooler library to be found halyard-cli said: $(cat "$scratch/err")"
  [ ! -e "$scratch/none" ] || fail "the stand-in was loaded though nobody named it"
fi

finish
