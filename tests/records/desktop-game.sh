#!/usr/bin/env bash
# Plays a game of korval on a virtual X display of its own (Xvfb) with real key presses through
# XTest (bench/x_probe.c, which `scripts/install-deps bench` can build), and records it:
#   tests/records/desktop-game.sh build/korval tests/records/desktop-taps.keys tests/records/desktop-taps.txt
# Each line of the keys: a key (its X name) held for milliseconds, then a pause in seconds from
# its press; one key is down at a time. desktop-taps.keys taps them, each let go before the PC's
# repeat would start; desktop-held.keys holds arrows across the repeat's delay and
# presses Pause, whose hold the next key ends.
set -euo pipefail

korval="$(realpath "$1")"
keys="$(realpath "$2")"
record="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O1 -o "$work/x_probe" "$here/../../bench/x_probe.c" -lX11 -lXtst -lXdamage -lXfixes

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY="$display" SDL_VIDEODRIVER=x11 "$korval" --mute --record "$record" &
game=$!

{
  echo "find Korval 10"
  sleep 4
  while read -r key hold pause; do
    echo "press $key $hold"
    sleep "$pause"
  done <"$keys"
  echo quit
} | DISPLAY="$display" "$work/x_probe" >/dev/null
wait "$game"
