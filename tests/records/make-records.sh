#!/usr/bin/env bash
# Records the games of this folder again on the simulated machine, each from its commands (the
# quick player's from the commands its script sent), over the records that are here:
#   tests/records/make-records.sh build/korval-sim
# A record made again differs from the one here only where the game itself has changed.
set -euo pipefail

sim="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"

record() {
  local name="$1"
  shift
  "$sim" --record "$here/$name.txt" "$@" <"$here/$name.commands" >/dev/null
}

record quick-game
record held-arrows
record paused
record time-up
record cga-midnight --screen 640x200 --clock 86395
record quick-player --clock 50000
