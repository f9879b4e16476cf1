# Sourced by the tests' server scripts (virtual_display.sh, cups_server.sh).
#
#   stop_recorded PIDFILE NAME
#       ends the process whose id PIDFILE records, when it still runs and is NAME (the id may
#       have gone to another process since), and removes PIDFILE. TERM first; KILL after ten
#       seconds.
stop_recorded() {
  [ -f "$1" ] || return 0
  pid=$(cat "$1")
  rm -f "$1"
  case "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" in
    *"$2"*) ;;
    *) return 0 ;;
  esac
  kill "$pid" 2>/dev/null || return 0
  tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      kill -9 "$pid" 2>/dev/null || true
      break
    fi
    sleep 0.1
  done
}
