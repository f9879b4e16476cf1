#!/bin/sh
# The print server of the Windows printing tests, started and ended by ctest around them: a
# private cupsd of their own, which Wine's print spooler lists as Windows printers.
#
#   cups_server.sh start FOLDER [empty]
#       starts cupsd on the socket FOLDER/cups.sock (the tests' CUPS_SERVER) with its own
#       configuration, spool and state below FOLDER (a link to a folder under /tmp), and the
#       queues "alpha" and "office" (taking jobs) and "zeta" (refusing them); with "empty", a
#       server that has no queue at all. Each queue prints with the generic PDF driver
#       into a backend that keeps every job in FOLDER/jobs/QUEUE: ID.pdf, ID.txt (its text,
#       pages apart by form feeds), ID.images (its pictures), ID.bbox (each word and its box),
#       ID.fonts (its fonts) and last ID.title (the job's name).
#   cups_server.sh stop FOLDER
#       ends that cupsd.
#
# Every wait is bounded: the start gives up after 20 seconds, the stop after 10.
set -eu
. "$(dirname "$0")/../common/recorded_process.sh"

action=$1
folder=$2
queues="alpha office zeta"
[ "${3:-}" = empty ] && queues=""
pidFile="$folder/cupsd.pid"
socket="$folder/cups.sock"

stop_server() {
  stop_recorded "$pidFile" cupsd
}

case "$action" in
  start)
    trap 'status=$?; [ "$status" -eq 0 ] || echo "cups_server.sh: the start failed ($status)" >&2' EXIT
    [ -x /usr/sbin/cupsd ] || {
      echo "cupsd is not installed (./scripts/install-deps --tests installs it)" >&2
      exit 1
    }
    stop_server
    # The server's files lie in a folder of their own under /tmp, FOLDER a link to it: the
    # filters run as the user "lp", which must reach the spool files and the filters' folder,
    # and a checkout in a home folder closed to others (Debian's default) would keep it out.
    [ -L "$folder" ] && rm -rf "$(readlink "$folder")"
    rm -rf "$folder"
    real=$(mktemp -d /tmp/halyard-cups.XXXXXX)
    chmod 755 "$real"
    ln -s "$real" "$folder"
    folder=$real
    pidFile="$folder/cupsd.pid"
    socket="$folder/cups.sock"
    for part in conf spool cache state log bin bin/backend jobs jobs/alpha jobs/office jobs/zeta; do
      mkdir -p "$folder/$part"
    done
    chmod -R 755 "$folder"
    for part in filter daemon driver notifier cgi-bin monitor; do
      [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$folder/bin/$part"
    done
    # Readable by its owner alone, so the server runs it as root and it may write the folder.
    cat >"$folder/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Job capture"'; exit 0; fi
keep=${DEVICE_URI#capture:}/$1
if [ $# -ge 6 ]; then cat "$6" >"$keep.pdf"; else cat >"$keep.pdf"; fi
pdftotext -layout "$keep.pdf" "$keep.txt" 2>/dev/null || : >"$keep.txt"
pdfimages -list "$keep.pdf" >"$keep.images" 2>/dev/null || : >"$keep.images"
pdftotext -bbox "$keep.pdf" "$keep.bbox" 2>/dev/null || : >"$keep.bbox"
pdffonts "$keep.pdf" >"$keep.fonts" 2>/dev/null || : >"$keep.fonts"
printf '%s' "$3" >"$keep.title.new"
mv "$keep.title.new" "$keep.title"
BACKEND
    chmod 700 "$folder/bin/backend/capture"
    cat >"$folder/conf/cupsd.conf" <<CONF
Listen $socket
ServerName localhost
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    {
      for setting in "ServerRoot conf" "RequestRoot spool" "CacheDir cache" "StateDir state" \
        "ServerBin bin" "ErrorLog log/error_log" "AccessLog log/access_log" \
        "PageLog log/page_log"; do
        set -- $setting
        echo "$1 $folder/$2"
      done
      echo "DataDir /usr/share/cups"
      echo "FileDevice Yes"
    } >"$folder/conf/cups-files.conf"
    chmod 640 "$folder/conf/cupsd.conf" "$folder/conf/cups-files.conf"
    # Apart from this test (setsid), its output to a file: ctest waits for this test's output
    # pipes, which the server must not hold.
    setsid /usr/sbin/cupsd -f -c "$folder/conf/cupsd.conf" -s "$folder/conf/cups-files.conf" \
      </dev/null >"$folder/log/cupsd.out" 2>&1 &
    echo $! >"$pidFile"
    tries=0
    until lpstat -h "$socket" -r >/dev/null 2>&1; do
      tries=$((tries + 1))
      if ! kill -0 "$(cat "$pidFile")" 2>/dev/null || [ "$tries" -gt 200 ]; then
        echo "cupsd did not start:" >&2
        cat "$folder/log/cupsd.out" "$folder/log/error_log" >&2 2>/dev/null || true
        stop_server
        exit 1
      fi
      sleep 0.1
    done
    # A server that has just begun to answer may still refuse a queue: each is tried again a
    # few times, and what it said last is told.
    for queue in $queues; do
      tries=0
      until /usr/sbin/lpadmin -h "$socket" -p "$queue" -E -v "capture:$folder/jobs/$queue" \
        -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>"$folder/log/lpadmin.err"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 50 ]; then
          echo "the queue $queue could not be made:" >&2
          cat "$folder/log/lpadmin.err" >&2
          stop_server
          exit 1
        fi
        sleep 0.1
      done
    done
    [ -z "$queues" ] || /usr/sbin/cupsreject -h "$socket" zeta
    echo "print server $socket (cupsd $(cat "$pidFile"))"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
