#!/usr/bin/env bash
# The desktop program's idle cost alone: the share of one processor core and the peak resident
# memory of korval in the main menu and in a game left alone, beside an empty SDL window drawn
# through its window surface (the benchmark's floor window), under a virtual X display. The whole
# benchmark, with key latency and counted seconds, is `make bench` (bench/README.md).
#
#   bench/desktop.sh [seconds measured, default 10] [korval's options...]
set -euo pipefail

seconds=${1:-10}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
exec make -C "$root" --no-print-directory bench BENCH_ARGS="--only idle --seconds $seconds${*:+ -- $*}"
