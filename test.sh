#!/usr/bin/env bash
# Builds Korval and runs every test: with GCC, under the sanitizers, with clang, and in the browser.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps test
exec make -k test  # every part runs, so one failure does not hide the next
