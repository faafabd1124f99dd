#!/usr/bin/env bash
# lintian, as Debian checks its packages, finds no error in the package; its other findings are
# shown (the README says why each one that is left stays).
#   check-lintian.sh PACKAGE_DIR
set -euo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: skipping the check (scripts/install-deps installs it)"
  exit 77
fi
debs=("$1"/*.deb)
lintian --fail-on error --pedantic --info --display-info "${debs[@]}"
