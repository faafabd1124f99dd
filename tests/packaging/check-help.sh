#!/usr/bin/env bash
# Each program's --help and -h print the same help, and it names the very options its man page
# describes.
#   check-help.sh PROGRAM MAN_PAGE [PROGRAM MAN_PAGE]...
set -euo pipefail
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
options_in() { grep -oE -- '(^|[^a-z\\-])-(-[a-z][a-z-]*|[a-z])\b' | grep -oE -- '-(-[a-z][a-z-]*|[a-z])$' | sort -u; }
while [ $# -ge 2 ]; do
  program=$1
  page=$2
  shift 2
  help=$("$program" --help)
  [ "$("$program" -h)" = "$help" ] || fail "$program -h does not print what --help prints"
  # The man page writes a hyphen as \-; an option stands at the start of a tagged paragraph.
  described=$(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' "$page" | sed 's/\\-/-/g' | options_in)
  listed=$(options_in <<<"$help")
  [ -n "$described" ] || fail "$page describes no options"
  [ "$described" = "$listed" ] || fail "$(basename "$program"): the help lists ${listed//$'\n'/ }, the man page ${described//$'\n'/ }"
done
exit "$status"
