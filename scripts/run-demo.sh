#!/usr/bin/env bash
# The demo's whole road, as `make demo` runs it: build a release of the demo's downloadable content with
# gamehost-pack (the built-in Res.zip with the lobby music archive, and an update tree whose game script
# is newer), start gamehost-devserver (the game protocol over WebSocket, the update tree over HTTP), and
# run gamehost on the demo package: it unpacks Res.zip, finds one changed file, asks (the events file
# presses OK), downloads it and hands over to the game, which says in the log that it runs the downloaded
# script, logs in to the development server and plays the lobby music.
#
#   scripts/run-demo.sh [BUILD_DIR]        (default build/release)
#
# Everything it writes goes below BUILD_DIR/demo-run; the source tree is left alone. The server is
# stopped on every way out.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
GAMEHOST=$BUILD/app/gamehost
DEVSERVER=$BUILD/tools/devserver/gamehost-devserver
PACK=$BUILD/tools/pack/gamehost-pack
RUN=$BUILD/demo-run

for tool in "$GAMEHOST" "$DEVSERVER" "$PACK"; do
    [ -x "$tool" ] || { echo "run-demo: $tool is not built" >&2; exit 1; }
done

rm -rf "$RUN"
mkdir -p "$RUN"

# The app package: the demo with its built-in streaming folder.
APP=$RUN/app
cp -r demo "$APP"
mkdir -p "$APP/StreamingAssets"
VERSION=$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' demo/app.json | head -n 1)

# The content of the download folder: as built in (Res.zip, with the packed lobby music and its
# manifest), and as the update server has it (a newer game script).
GAME=demo/Resources/Lua/Global/LGameMgr.lua
mkdir -p "$RUN/content/base/Lua/Global" "$RUN/content/next/Lua/Global"
cp "$GAME" "$RUN/content/base/Lua/Global/LGameMgr.lua"
"$PACK" archive "$RUN/content/base/music/bgm_lobby" demo/Archives/music/bgm_lobby
"$PACK" manifest "$RUN/content/base/StreamingAssets" music/bgm_lobby=
{
    echo 'print("LGameMgr: this is the game script the update downloaded")'
    cat "$GAME"
} > "$RUN/content/next/Lua/Global/LGameMgr.lua"
"$PACK" res "$APP/StreamingAssets/Res.zip" "$RUN/content/base" "$VERSION"
# The view asks for UpdateUrl + "Android/md5files.txt" and "Android/StreamingAssets/...".
"$PACK" update "$RUN/site/Android" "$RUN/content/next" "$VERSION"

# The development server; its first output line is a JSON object naming where it listens:
#   {"host":"127.0.0.1","httpPort":H,"wsPort":W}
SERVER_LOG=$RUN/devserver.log
"$DEVSERVER" --port 0 --http-root "$RUN/site" > "$SERVER_LOG" 2>&1 &
SERVER=$!
stop_server() {
    kill "$SERVER" 2>/dev/null || true
    wait "$SERVER" 2>/dev/null || true
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

FIRST=""
for _ in $(seq 1 100); do
    FIRST=$(head -n 1 "$SERVER_LOG" 2>/dev/null || true)
    case "$FIRST" in *'"httpPort"'*) break ;; esac
    kill -0 "$SERVER" 2>/dev/null || break
    sleep 0.05
done
case "$FIRST" in
    *'"wsPort"'*'"httpPort"'* | *'"httpPort"'*'"wsPort"'*) ;;
    *)
        echo "run-demo: the development server did not start: $FIRST" >&2
        cat "$SERVER_LOG" >&2
        exit 1
        ;;
esac
echo "run-demo: development server $FIRST"

DATA=$RUN/data
mkdir -p "$DATA"
printf '%s\n' "$FIRST" > "$DATA/devserver.json"

# Real-time pacing (no --dt): the events file presses the confirmation box's OK at frame 60 (2 s).
STATUS=0
"$GAMEHOST" --app "$APP" --data "$DATA" --events demo/events.json --frames 180 || STATUS=$?

echo "run-demo: development server log:"
tail -n +2 "$SERVER_LOG" | sed 's/^/  devserver: /'
exit $STATUS
