#!/usr/bin/env bash
# Runs the demo app package against the development server:
#   scripts/run-demo.sh BUILD_DIR DATA_DIR [gamehost options...]
# starts BUILD_DIR's gamehost-devserver on a free loopback port, writes its first output line (a JSON
# object with "host" and the ports it serves) to DATA_DIR/devserver.json, runs BUILD_DIR's gamehost
# with the demo package, DATA_DIR and the options given, and stops the server however the run ends.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR DATA_DIR [gamehost options...]" >&2
    exit 2
fi
build=$1
data=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$data"
rm -f "$data/devserver.json"
work=$(mktemp -d)
server_pid=
stop() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server's output goes to a file; its first line says where it listens.
"$build/tools/devserver/gamehost-devserver" --port 0 >"$work/devserver.log" 2>&1 &
server_pid=$!
ready=
for _ in $(seq 1 100); do
    ready=$(head -n 1 "$work/devserver.log")
    case "$ready" in *'"wsPort"'*) break ;; esac
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run-demo: gamehost-devserver did not start:" >&2
        cat "$work/devserver.log" >&2
        exit 1
    fi
    sleep 0.05
done
case "$ready" in
    *'"wsPort"'*) ;;
    *) echo "run-demo: gamehost-devserver did not say where it listens" >&2; exit 1 ;;
esac
printf '%s\n' "$ready" >"$data/devserver.json"
echo "run-demo: development server $ready"

status=0
"$build/app/gamehost" --app "$root/demo" --data "$data" "$@" || status=$?
echo "run-demo: development server log:"
tail -n +2 "$work/devserver.log" | sed 's/^/  devserver: /'
exit "$status"
