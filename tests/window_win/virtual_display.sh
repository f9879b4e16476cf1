#!/bin/sh
# The virtual display of the window tests, started and ended by ctest around them.
#
#   virtual_display.sh start FOLDER [WINESERVER PREFIX]
#       starts Xvfb on a free display (1280x1024, 24 bits, 96 dpi, no TCP) and, once it takes
#       clients, writes the display (":N") to FOLDER/display and Xvfb's process id to
#       FOLDER/xvfb.pid. What an earlier run may have left is ended first: the display this
#       folder recorded, and the Wine server of PREFIX, whose desktop may use that display.
#   virtual_display.sh stop FOLDER [WINESERVER PREFIX]
#       ends the Wine server of PREFIX, then the display.
#
# Every wait is bounded: the start gives up after 30 seconds, the stop after 10.
set -eu
. "$(dirname "$0")/../common/recorded_process.sh"

action=$1
folder=$2
pidFile="$folder/xvfb.pid"
displayFile="$folder/display"

# Ends the Xvfb this folder recorded, when it still runs.
stop_display() {
  rm -f "$displayFile"
  stop_recorded "$pidFile" Xvfb
}

# Ends the Wine server of the window prefix, with the programs and the desktop it runs.
stop_wine() {
  if [ -n "$wineserver" ] && [ -f "$prefix/system.reg" ]; then
    WINEPREFIX=$prefix timeout 10 "$wineserver" -k 2>/dev/null || true
  fi
}

wineserver=${3:-}
prefix=${4:-}
case "$action" in
  start)
    xvfb=$(command -v Xvfb) || {
      echo "Xvfb is not installed (./scripts/install-deps --tests installs it)" >&2
      exit 1
    }
    mkdir -p "$folder"
    stop_wine
    stop_display
    rm -f "$folder/displayfd"
    # Apart from this test (setsid), its output to a file: ctest waits for this test's output
    # pipes, which the display must not hold.
    setsid "$xvfb" -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
      3>"$folder/displayfd" </dev/null >"$folder/xvfb.log" 2>&1 &
    pid=$!
    echo "$pid" >"$pidFile"
    tries=0
    # Xvfb writes the display's number once it takes clients.
    until [ -n "$(cat "$folder/displayfd" 2>/dev/null)" ]; do
      tries=$((tries + 1))
      if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -gt 300 ]; then
        echo "Xvfb did not start:" >&2
        cat "$folder/xvfb.log" >&2
        stop_display
        exit 1
      fi
      sleep 0.1
    done
    echo ":$(tr -d '\n' <"$folder/displayfd")" >"$displayFile.new"
    mv "$displayFile.new" "$displayFile"
    echo "virtual display $(cat "$displayFile") (Xvfb $pid)"
    ;;
  stop)
    stop_wine
    stop_display
    ;;
  *)
    echo "usage: $0 start|stop FOLDER [WINESERVER PREFIX]" >&2
    exit 2
    ;;
esac
