#!/usr/bin/env bash
# Plays a game of korval on a virtual X display of its own (Xvfb) with real key presses through
# XTest (bench/x_probe.c, which `scripts/install-deps bench` can build), and records it:
#   tests/records/desktop-game.sh build/korval tests/records/desktop-taps.txt
# The keys are tapped, each let go before the PC's repeat would start, as a player taps them.
set -euo pipefail

korval="$(realpath "$1")"
record="$2"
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

# Each line: a key (its X name) held for milliseconds, then a pause in seconds.
taps="1 90 0.8
1 90 3
Right 120 0.15
Right 120 0.15
Right 120 0.6
Up 200 1.4
Down 120 0.15
Down 120 0.6
Left 300 0.2
Left 100 0.5
F1 90 3
Right 400 1.2
Escape 90 2
9 90 2"
{
  echo "find Korval 10"
  sleep 4
  while read -r key hold pause; do
    echo "press $key $hold"
    sleep "$pause"
  done <<<"$taps"
  echo quit
} | DISPLAY="$display" "$work/x_probe" >/dev/null
wait "$game"
