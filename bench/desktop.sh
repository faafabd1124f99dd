#!/usr/bin/env bash
# Measures what the desktop program costs while it idles: the share of one processor core and the
# peak resident memory of korval in the main menu and in a game left alone, beside an empty SDL
# window drawn through its window surface. Runs on a virtual X display (Xvfb), which it installs
# with xdotool when they are missing.
#
#   bench/desktop.sh [seconds measured, default 10] [korval's options...]
set -euo pipefail

seconds=${1:-10}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
work=$(mktemp -d)
display=:${KORVAL_BENCH_DISPLAY:-77}
pids=()

# Ends what the script started, the X server last.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

need=()
command -v Xvfb >/dev/null 2>&1 || need+=(xvfb)
command -v xdotool >/dev/null 2>&1 || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing ${need[*]} for the benchmark"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
fi

make -C "$root" build >/dev/null
cc -O2 -o "$work/empty_window" "$root/bench/empty_window.c" $(pkg-config --cflags --libs sdl2)

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export DISPLAY=$display
# No sound server here: SDL's dummy audio still runs the tone generator's callback.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

clock_ticks=$(getconf CLK_TCK)

# Processor time (user and system, in clock ticks) a process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# "<cpu % of a core> <peak RSS in MiB>" over the measured seconds.
measure() {
  local pid=$1 before after
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  local peak
  peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  awk -v used=$((after - before)) -v hz="$clock_ticks" -v s="$seconds" -v peak="$peak" \
    'BEGIN { printf "%6.2f %8.1f\n", 100 * used / hz / s, peak / 1024 }'
}

window_of() {
  local name=$1 id=""
  for _ in $(seq 100); do
    id=$(xdotool search --name "^$name\$" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

type_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers "$2"
  sleep 0.3
}

printf '%-30s %6s %8s\n' "idle for ${seconds} s" "CPU %" "peak MiB"

"$work/empty_window" &
pids+=($!)
empty=$!
window_of Empty >/dev/null
sleep 2
printf '%-30s %s\n' "empty SDL window" "$(measure "$empty")"

"$build/korval" "$@" &
pids+=($!)
korval=$!
window=$(window_of Korval)
sleep 4  # the title screen, the loading and the menu's stars
if ! kill -0 "$korval" 2>/dev/null; then
  echo "korval ended before the menu" >&2
  exit 1
fi
printf '%-30s %s\n' "korval, main menu" "$(measure "$korval")"

if [ -n "$window" ]; then
  type_key "$window" 1  # play
  type_key "$window" 1  # level 1
  sleep 2
  if kill -0 "$korval" 2>/dev/null; then
    printf '%-30s %s\n' "korval, game left alone" "$(measure "$korval")"
  fi
fi
