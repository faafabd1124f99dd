#!/usr/bin/env bash
# The man pages format without a single warning, in mandoc's and in groff's eyes.
#   check-man-pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  if ! mandoc -T lint -W warning "$page"; then
    echo "mandoc finds fault with $page" >&2
    status=1
  fi
  if [ -n "$(groff -ww -z -man "$page" 2>&1)" ]; then
    groff -ww -z -man "$page" >&2 || true
    echo "groff warns about $page" >&2
    status=1
  fi
done
exit "$status"
