# What both packaging tests share. Arguments: the build folder, the stand-in spooler library's
# folder below the prefix, and whether the window and the manual pages are built (ON/OFF).
build=$1
standIn=$2
gui=$3
man=$4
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
                             share/icons/hicolor/48x48/apps/halyard.png)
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

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
