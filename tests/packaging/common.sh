# What both packaging tests share. Arguments: the build folder, the stand-in spooler library's
# folder below the prefix, whether the window and the manual pages are built (ON/OFF), and the
# folder below the prefix of the printer modules (built with the window).
build=$1
standIn=$2
gui=$3
man=$4
moduleDir=$5
scratch=$(mktemp -d "${TMPDIR:-/tmp}/halyard-packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The files every installation holds, below `root` (a prefix, or the package's /usr).
expect_installed_files() {
  local root=$1 file
  local files=(bin/halyard-cli "$standIn/libcorvapi.so" share/doc/halyard/copyright
               share/doc/halyard/changelog.gz)
  [ "$gui" = ON ] && files+=(bin/halyard share/applications/halyard.desktop
                             share/icons/hicolor/48x48/apps/halyard.png
                             "$moduleDir/halyard-cli-printer.so" "$moduleDir/halyard-printer.so")
  [ "$man" = ON ] && files+=(share/man/man1/halyard-cli.1.gz share/man/man1/halyard-cli-verify.1.gz)
  [ "$gui" = ON ] && [ "$man" = ON ] && files+=(share/man/man1/halyard.1.gz)
  for file in "${files[@]}"; do
    [ -f "$root/$file" ] || fail "$file is not installed"
  done
  # Beside the programs a spooler library would be the first one their loader finds.
  local beside
  beside=$(find "$root/bin" -name '*corvapi*')
  [ -z "$beside" ] || fail "a spooler library is installed beside the programs: $beside"
}

# The libraries only printing needs are loaded when it prints: the installed halyard-cli needs no
# Qt library to start and finds its printer module in its private folder (a run that prints
# reaches the print system, which knows no such queue), the window needs no Qt print support
# (its own printer module brings it), and none of them needs CUPS's library to start.
expect_libraries_on_demand() {
  local cli=$1/bin/halyard-cli status
  readelf -d "$cli" | grep -q 'NEEDED.*libQt' &&
    fail "halyard-cli needs Qt libraries to start: $(readelf -d "$cli" | grep -o 'libQt[^]]*')"
  [ "$gui" = ON ] || return 0
  readelf -d "$1/bin/halyard" | grep -q 'NEEDED.*libQt6PrintSupport' &&
    fail "the window needs Qt's print support to start"
  local program
  for program in "$cli" "$1/bin/halyard" "$1/$moduleDir/halyard-cli-printer.so" \
                 "$1/$moduleDir/halyard-printer.so"; do
    readelf -d "$program" | grep -q 'NEEDED.*libcups' && fail "$program needs CUPS's library to start"
  done
  CUPS_SERVER=$scratch/no-print-server "$cli" --channel printer --target halyard-no-queue \
    --quiet 2>"$scratch/printer-err"
  status=$?
  [ "$status" -eq 3 ] && grep -qx 'halyard-cli: No printer to print on: the print system lists no printer queue (add one; lpstat -e lists them)' \
    "$scratch/printer-err" ||
    fail "halyard-cli's printing run ended with $status and said: $(cat "$scratch/printer-err")"
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
