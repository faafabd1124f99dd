#!/usr/bin/env bash
# Builds Korval and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
exec make run ARGS="$*"
