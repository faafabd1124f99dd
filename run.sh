#!/usr/bin/env bash
# Builds Korval (without its tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps play
exec make run ARGS="$*"
