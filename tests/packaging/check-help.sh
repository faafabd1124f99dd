#!/usr/bin/env bash
# Each program's --help and -h print the same help, and its list of options is the very list its
# man page describes: the same options, each taking a value in both or in neither.
#   check-help.sh PROGRAM MAN_PAGE [PROGRAM MAN_PAGE]...
set -euo pipefail
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

# The options of the help's list, one a line, as NAME or NAME VALUE. An entry stands at the
# start of a line indented by two spaces: its forms (split by ", "), then its value, then two
# spaces and what it does.
help_options() {
  sed -nE 's/^  (-[^ ]+( [^ ]+)?)  .*/\1/p' | sed 's/, /\n/g' | sed -E 's/^(-[^ ]+) .+/\1 VALUE/' | sort
}

# The options of the man page's OPTIONS section, as help_options gives them. Each stands at the
# start of a tagged paragraph: .B for one alone, .BI for one with its value in italics, .BR for
# several forms of one.
man_options() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' "$1" | sed 's/\\-/-/g' | while read -r macro name rest; do
    case "$macro" in
      .B) echo "$name" ;;
      .BI) echo "$name VALUE" ;;
      .BR) grep -oE -- '(^| )-(-[a-z][a-z-]*|[a-z])\b' <<<"$name $rest" | tr -d ' ' ;;
      *) echo "$macro $name $rest: not an option's tag (.B, .BI or .BR)" ;;
    esac
  done | sort
}

while [ $# -ge 2 ]; do
  program=$1
  page=$2
  shift 2
  name=$(basename "$program")
  help=$("$program" --help)
  [ "$("$program" -h)" = "$help" ] || fail "$name -h does not print what --help prints"
  listed=$(help_options <<<"$help")
  described=$(man_options "$page")
  [ -n "$listed" ] || fail "$name --help lists no options"
  [ -n "$described" ] || fail "$page describes no options"
  if [ "$listed" != "$described" ]; then
    fail "$name: the help and the man page differ (< only in the help, > only in the man page):" \
      "$(diff <(echo "$listed") <(echo "$described") | grep '^[<>]' || true)"
  fi
done
exit "$status"
