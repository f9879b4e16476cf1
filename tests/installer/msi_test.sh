#!/usr/bin/env bash
# The Windows installer under Wine, in a Windows of this test's own (a fresh prefix each run):
# cpack makes the MSI and the zip; msiexec installs the MSI quietly; the installed programs run
# (the command line writes the golden documents, the window opens); an installation over a
# running copy is refused and says why; a later version replaces this one in place; removal
# leaves nothing in Program Files and the user's settings where they were.
#
#   msi_test.sh BUILD WINE_RUN WINESERVER WIXL WINDOW_PROBE GOLDEN_DIR VERSION VIRTUAL_DISPLAY
#
# The prefix has a virtual display of its own (VIRTUAL_DISPLAY is the window tests' script), so
# that its desktop never meets the window tests' one. Every call to Wine is bounded by `timeout`.
set -uo pipefail
build=$1 wineRun=$2 wineserver=$3 wixl=$4 probe=$5 golden=$6 version=$7 virtualDisplay=$8

scratch=$(mktemp -d "${TMPDIR:-/tmp}/halyard-msi.XXXXXX")
export HALYARD_WINE_PREFIX=$scratch/prefix
export HALYARD_WINE_DISPLAY_FILE=$scratch/display/display
cleanup() {
  sh "$virtualDisplay" stop "$scratch/display" "$wineserver" "$HALYARD_WINE_PREFIX" >/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# The whole test stops at a failure that leaves nothing to check after it.
stop() {
  fail "$@"
  exit 1
}
win() { echo "Z:${1//\//\\}"; }
sh "$virtualDisplay" start "$scratch/display" "$wineserver" "$HALYARD_WINE_PREFIX" >/dev/null ||
  stop "no virtual display"
wine_run() { timeout 180 "$wineRun" "$@"; }

programFiles=$HALYARD_WINE_PREFIX/drive_c/Program\ Files/Halyard
installed='C:\Program Files\Halyard'
shortcuts=("$HALYARD_WINE_PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Halyard.lnk"
           "$HALYARD_WINE_PREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Halyard.lnk")
shortcuts_present() {
  local count=0 s
  for s in "${shortcuts[@]}"; do [ -f "$s" ] && count=$((count + 1)); done
  echo "$count"
}
expected_files=$(printf '%s\n' LICENSE.txt README.md halyard-cli.exe halyard.exe stand-in/corvapi.dll)
installed_files() { (cd "$programFiles" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

# The two packages, as the package target makes them.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; stop "cpack failed"; }
msi=$scratch/pkg/halyard-$version-win64.msi
zip=$scratch/pkg/halyard-$version-win64.zip
[ -f "$msi" ] || stop "no $(basename "$msi")"
[ -f "$zip" ] || stop "no $(basename "$zip")"
productCode=$(msiinfo export "$msi" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }')

# Later versions of the same files, from the same installer source with a product code of their
# own: one that raises only the fourth field of the version, which Windows Installer does not
# compare, and one that raises the third.
work=$scratch/pkg/_CPack_Packages/win64/External/halyard-installer
# make_msi VERSION: makes $scratch/halyard-VERSION-win64.msi and sets code to its product code.
make_msi() {
  local major minor patch
  IFS=. read -r major minor patch _ <<<"$1"
  code={$(tr a-z A-Z </proc/sys/kernel/random/uuid)}
  (cd "$work" && "$wixl" --arch x64 -D "Version=$1" -D "UpgradeBelow=$major.$minor.$((patch + 1))" \
     -D "ProductCode=$code" -D CheckDll=halyard-install-check.dll \
     -o "$scratch/halyard-$1-win64.msi" "$build/packaging/halyard.wxs") ||
    stop "wixl cannot make version $1"
}
IFS=. read -r major minor patch fourth <<<"$version"
make_msi "$major.$minor.$patch.$((fourth + 1))"
laterMsi=$scratch/halyard-$major.$minor.$patch.$((fourth + 1))-win64.msi laterCode=$code
make_msi "$major.$minor.$((patch + 1)).0"
nextMsi=$scratch/halyard-$major.$minor.$((patch + 1)).0-win64.msi nextCode=$code
uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
is_installed() { wine_run reg query "$uninstallKey\\$1" >/dev/null 2>&1; }
# log_says LOG PATTERN: whether the installer's log holds PATTERN, given a few seconds, since
# the log may reach the disk after msiexec has ended. Wine writes it in the ANSI code page,
# Windows in UTF-16: the text either way.
log_says() {
  for _ in $(seq 50); do
    [ -e "$1" ] && tr -d '\0\r' <"$1" | grep -q "$2" && return 0
    sleep 0.2
  done
  return 1
}

# Installing.
wine_run msiexec /i "$(win "$msi")" /qn /l*v "$(win "$scratch/install.log")"
status=$?
[ "$status" -eq 0 ] || { tr -d '\0\r' <"$scratch/install.log" | tail -40
                         stop "msiexec /i exits $status"; }
[ "$(installed_files)" = "$expected_files" ] ||
  fail "Program Files\\Halyard holds: $(installed_files | tr '\n' ' ')"
[ "$(shortcuts_present)" -eq 1 ] || fail "no Start-menu shortcut Halyard.lnk (or more than one)"
# The zip holds the same files, byte for byte.
mkdir "$scratch/zip" && (cd "$scratch/zip" && unzip -q "$zip") || fail "cannot unpack the zip"
diff -r "$scratch/zip/Halyard" "$programFiles" >/dev/null ||
  fail "the zip's Halyard folder differs from the installed one"

# The installed command line writes the golden documents of the Linux build.
out=$scratch/out
mkdir "$out"
wine_run "$installed\\halyard-cli.exe" --count 3 --batch 2 --lines 3 --seed 20261218 \
  --now "2026-12-18 09:05:07" --withholding --fuel 20 --station-licence --civil-card ΑΚ123456 \
  --date 2026-01-31 --layout 1 --no-complex --email test@example.com \
  --quiet --target "$(win "$out")" >"$scratch/cli.out" 2>&1 ||
  fail "the installed halyard-cli.exe fails: $(cat "$scratch/cli.out")"
for name in 1.txt 2.txt 3.txt; do
  cmp -s "$golden/$name" "$out/$name" || fail "the installed halyard-cli.exe writes another $name"
done
[ ! -e "$out/4.txt" ] || fail "the installed halyard-cli.exe writes a 4.txt"

# The stand-in is no spooler library of the programs' own: only named, it is the one called.
wine_run "$installed\\halyard-cli.exe" --channel virtual --count 1 --batch 1 --quiet \
  --target lane@127.0.0.1 >"$scratch/virtual.out" 2>&1
status=$?
[ "$status" -ne 0 ] && grep -q 'LoadLibrary error 126' "$scratch/virtual.out" ||
  fail "without the spooler's library the installed halyard-cli.exe exits $status: $(cat "$scratch/virtual.out")"
mkdir "$scratch/spool"
CORVAPI_SPOOL_DIR=$(win "$scratch/spool") wine_run "$installed\\halyard-cli.exe" --channel virtual \
  --spooler-library "$installed\\stand-in\\corvapi.dll" --count 1 --batch 1 --quiet \
  --target lane@127.0.0.1 >"$scratch/virtual.out" 2>&1 ||
  fail "the named stand-in is not called: $(cat "$scratch/virtual.out")"
[ -n "$(find "$scratch/spool" -type f)" ] || fail "the named stand-in spools nothing"

# The installed window opens, and closes when asked.
wine_run "$(win "$probe")" "$installed\\halyard.exe" >"$scratch/probe.out" 2>&1
grep -q '^window open' "$scratch/probe.out" && grep -q '^window closed 0' "$scratch/probe.out" ||
  fail "the installed halyard.exe: $(cat "$scratch/probe.out")"

# The user's settings, which the installer never touches.
wine_run reg add 'HKCU\Software\Orvane\Halyard' /v ASCIIDIR /t REG_SZ /d 'c:\tmp\kept' /f \
  >/dev/null 2>&1 || fail "reg add fails"

# Over a running window the later version is refused, said in its log, and nothing changes.
wine_run "$(win "$probe")" "$installed\\halyard.exe" msiexec /i "$(win "$laterMsi")" /qn \
  /l*v "$(win "$scratch/running.log")" >"$scratch/probe.out" 2>&1
grep -q '^command exit 1603' "$scratch/probe.out" ||
  fail "an installation over the running window: $(cat "$scratch/probe.out")"
log_says "$scratch/running.log" 'Halyard is running from C:\\Program Files\\Halyard\\: halyard.exe (process' ||
  fail "the log of the refused installation does not say a copy is running"
is_installed "$productCode" || fail "the refused installation removed the installed version"

# And over a running command line (a long run, ended by its process id once it has been
# refused). A Windows exit code reaches this shell as its low byte: 1603 as 67.
mkdir "$scratch/long"
wine_run "$installed\\halyard-cli.exe" --count 1000000 --batch 99 --quiet \
  --target "$(win "$scratch/long")" >/dev/null 2>&1 &
cliPid=$!
for _ in $(seq 300); do
  [ -e "$scratch/long/1.txt" ] || ! kill -0 "$cliPid" 2>/dev/null && break
  sleep 0.1
done
[ -e "$scratch/long/1.txt" ] || fail "the installed halyard-cli.exe does not start its long run"
wine_run msiexec /i "$(win "$laterMsi")" /qn /l*v "$(win "$scratch/running-cli.log")"
status=$?
log_says "$scratch/running-cli.log" 'halyard-cli.exe (process'
said=$(tr -d '\0\r' <"$scratch/running-cli.log" |
  grep -o 'Halyard is running from C:\\Program Files\\Halyard\\: halyard-cli.exe (process [0-9]*')
windowsPid=${said##* }
if [ -n "$windowsPid" ]; then wine_run taskkill /f /pid "$windowsPid" >/dev/null 2>&1; fi
kill "$cliPid" 2>/dev/null
wait "$cliPid" 2>/dev/null
[ "$status" -eq $((1603 % 256)) ] || fail "an installation over the running command line exits $status"
[ -n "$said" ] || fail "the log of the installation over the command line does not say it runs"

# A later version replaces the installed one in place: the one that raises only the fourth
# field, then the one that raises the third.
for step in "$laterMsi $productCode $laterCode" "$nextMsi $laterCode $nextCode"; do
  read -r package before after <<<"$step"
  wine_run msiexec /i "$(win "$package")" /qn /l*v "$(win "$scratch/upgrade.log")"
  status=$?
  name=$(basename "$package")
  [ "$status" -eq 0 ] || fail "$name: msiexec /i exits $status"
  is_installed "$before" && fail "$name: the version before it is still installed beside it"
  is_installed "$after" || fail "$name is not installed"
  [ "$(installed_files)" = "$expected_files" ] ||
    fail "after $name Program Files\\Halyard holds: $(installed_files | tr '\n' ' ')"
  [ "$(shortcuts_present)" -eq 1 ] || fail "after $name there is not one Start-menu shortcut"
done

# An earlier version over a later one is refused and changes nothing.
wine_run msiexec /i "$(win "$msi")" /qn /l*v "$(win "$scratch/downgrade.log")"
status=$?
# (Wine's installer logs no text of a failed launch condition: its status alone tells.)
[ "$status" -ne 0 ] || fail "the earlier version installs over the later one"
is_installed "$nextCode" || fail "the refused downgrade removed the later version"

# Removal while the window runs is refused too.
wine_run "$(win "$probe")" "$installed\\halyard.exe" msiexec /x "$(win "$nextMsi")" /qn \
  >"$scratch/probe.out" 2>&1
grep -q '^command exit 1603' "$scratch/probe.out" ||
  fail "a removal under the running window: $(cat "$scratch/probe.out")"
[ "$(installed_files)" = "$expected_files" ] ||
  fail "the refused removal left: $(installed_files | tr '\n' ' ')"

# Removal leaves nothing of it in Program Files, no shortcut, and the settings.
wine_run msiexec /x "$(win "$nextMsi")" /qn /l*v "$(win "$scratch/remove.log")"
status=$?
[ "$status" -eq 0 ] || fail "msiexec /x exits $status"
[ ! -e "$programFiles" ] || fail "Program Files\\Halyard is still there: $(installed_files | tr '\n' ' ')"
[ "$(shortcuts_present)" -eq 0 ] || fail "the Start-menu shortcut is still there"
wine_run reg query 'HKCU\Software\Orvane\Halyard' /v ASCIIDIR 2>/dev/null | tr -d '\r' |
  grep -q 'c:\\tmp\\kept' || fail "removal took the user's settings"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "the installer: installed, ran, refused over a running copy, upgraded and removed"
