#!/usr/bin/env bash
# Builds Korval and runs every test, once plainly and once under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
exec make test
