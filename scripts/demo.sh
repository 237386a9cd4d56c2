#!/usr/bin/env bash
# The main job, on a Debian 12 machine as root: installs what is missing, builds the kit's Linux
# release (only the programs an operator gets), generates a sample game, publishes it, serves it
# with patch-server, brands the released launchers for that server with pakwright, as an operator
# does, and runs launcher-cli against an empty game folder, then once more to show that everything
# is up to date; then opens the launcher's window on a fresh folder, saves screenshots of it and
# clicks Start, which runs the sample game: it prints the launch token it received. Everything lands
# in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=$PWD/build/demo
rm -rf "$demo"
mkdir -p "$demo/game" "$demo/player"
bash scripts/release.sh --linux-only "$demo/dist"
tar -C "$demo" -xzf "$demo"/dist/zentora-launcher-kit-*-linux-x86_64.tar.gz
mv "$demo"/zentora-launcher-kit-*-linux-x86_64 "$demo/kit"
kit=$demo/kit

# A sample game: two large files that travel one by one, a few hundred small ones for the batches,
# nested folders, a critical executable (a script that prints its launch token), a once file and a
# name with blanks and non-ASCII letters.
make_game() {
  local game=$demo/game
  mkdir -p "$game/bin" "$game/config" "$game/data/maps" "$game/data/textures"
  cp scripts/sample-game.sh "$game/bin/game.exe" # the game that the demo settings name
  printf 'volume=7\nlanguage=en\n' >"$game/config/settings.ini"
  head -c $((12 * 1048576)) /dev/urandom >"$game/data/textures/terrain.pak"
  head -c $((10 * 1048576)) /dev/urandom >"$game/data/music.pak"
  head -c 40000 /dev/urandom >"$game/data/maps/Île de la Lune.map"
  local i
  for i in $(seq 1 300); do
    mkdir -p "$game/data/sounds/set$((i % 6))"
    head -c $((1000 + i * 37)) /dev/urandom >"$game/data/sounds/set$((i % 6))/effect $i.wav"
  done
}
make_game
printf 'critical bin/*.exe\nonce config/settings.ini\n' >"$demo/rules.txt"
"$kit/publish" "$demo/game" "$demo/content" --rules "$demo/rules.txt"

"$kit/patch-server" --root "$demo/content" --port 0 >"$demo/server.out" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  [[ -s $demo/server.out ]] && break
  sleep 0.1
done
address=$(head -n 1 "$demo/server.out")
echo "patch-server serves $demo/content at $address"

# The operator's step: the released launchers carry no settings; pakwright puts this server's in.
brand() {
  "$kit/pakwright" brand "$1" "$2" --address "$address" --game-exe 'bin\game.exe' \
    --shortcut-name Zentora --no-shortcut 1
}
brand "$kit/launcher-cli" "$demo/launcher-cli"
mkdir -p "$demo/window-player"
brand "$kit/launcher" "$demo/window-player/launcher"
"$kit/pakwright" show "$demo/window-player/launcher" | head -n 7

# The terminal frontend first: the same engine with the same settings, its lines on this terminal.
launcher=("$demo/launcher-cli" --dir "$demo/player")
echo "== first start: an empty game folder"
"${launcher[@]}"
echo "== second start"
"${launcher[@]}"
diff -r --exclude=data.dat "$demo/game" "$demo/player/" >/dev/null && echo "the player's folder matches the published game"

# The real window on X11: on $DISPLAY when set, otherwise on a screen of its own (Xvfb) with a
# compositing manager so the skin's per-pixel alpha blends as on a desktop.
echo "== the window: a first start in a fresh folder"
if [[ -z ${DISPLAY:-} ]]; then
  number=90
  while [[ -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
  export DISPLAY=:$number
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $server $xvfb 2>/dev/null || true' EXIT
  until xdotool getdisplaygeometry >/dev/null 2>&1; do sleep 0.1; done
  xcompmgr >/dev/null 2>&1 &
  trap 'kill $server $! $xvfb 2>/dev/null || true' EXIT
fi
(cd "$demo/window-player" && exec ./launcher >launcher.out) &
window=$!
# Waits up to a minute for the condition given as a command; a window that never comes is an error.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 600); do
    "$@" && return 0
    kill -0 "$window" 2>/dev/null || { echo "the launcher ended before $what" >&2; exit 1; }
    sleep 0.1
  done
  echo "no $what after a minute" >&2
  exit 1
}
two_layers() { [[ $(xdotool search --onlyvisible --name '^Zentora$' | wc -l) -ge 2 ]]; }
stamp_written() { [[ -n $(find "$demo/window-player" -name data.dat) ]]; }
# Saves the screen's part under the launcher's background layer (the first window it maps).
shoot() {
  local id geometry
  id=$(xdotool search --onlyvisible --name '^Zentora$' | head -n 1)
  geometry=$(xdotool getwindowgeometry --shell "$id")
  local X Y WIDTH HEIGHT
  eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=' <<<"$geometry")"
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1"
}
wait_for "both layers on screen" two_layers
shoot "$demo/launcher-first-run.png"
wait_for "the first update's end" stamp_written
sleep 1 # the last status reaches the screen
shoot "$demo/launcher-finished.png"
cp "$demo/launcher-finished.png" docs/launcher.png
echo "screenshots: $demo/launcher-first-run.png, $demo/launcher-finished.png (and docs/launcher.png)"

# Start (132 x 40 at 359, 547 of the window) runs the game with its token; the launcher then ends.
echo "== Start"
eval "$(xdotool search --onlyvisible --name '^Zentora$' | head -n 1 | xargs xdotool getwindowgeometry --shell)"
xdotool mousemove --sync $((X + 425)) $((Y + 567)) click 1
ended() { ! kill -0 "$window" 2>/dev/null; }
for _ in $(seq 1 600); do
  ended && break
  sleep 0.1
done
ended || { echo "the launcher did not end after Start" >&2; exit 1; }
game_said() { grep -q 'launch token' "$demo/window-player/launcher.out"; }
for _ in $(seq 1 50); do game_said && break; sleep 0.1; done
cat "$demo/window-player/launcher.out"
