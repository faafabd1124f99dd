#!/usr/bin/env bash
# Every program prints "NAME VERSION" for --version, with the project's one version.
#   check-versions.sh VERSION PROGRAM...
set -euo pipefail
version=$1
shift
status=0
for program in "$@"; do
  expected="$(basename "$program") $version"
  printed=$("$program" --version)
  if [ "$printed" != "$expected" ]; then
    echo "$program --version printed '$printed', not '$expected'" >&2
    status=1
  fi
done
exit $status
