#!/usr/bin/env bash
# The packaged programs are built as position-independent executables with the stack protector,
# _FORTIFY_SOURCE, read-only relocations and immediate binding. Control-flow protection is not
# asked for: a program has it only where every object linked in, the C library's start files too,
# was built for it, which on Debian 12 they are not. --nofortify, for a build that does not
# optimise, leaves out _FORTIFY_SOURCE.
#   check-hardening.sh PACKAGE_DIR [--nofortify]    (KORVAL_BINDIR: where the package puts the programs)
set -euo pipefail
if ! command -v hardening-check >/dev/null; then
  echo "hardening-check is not installed: skipping the check (scripts/install-deps installs devscripts)"
  exit 77
fi
debs=("$1"/*.deb)
skip=()
[ "${2:-}" = --nofortify ] && skip=(--nofortify)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
hardening-check --nocfprotection "${skip[@]}" "$root/$KORVAL_BINDIR"/*
