#!/usr/bin/env bash
# The gamepad's buttons as every help tells them are the buttons of the one table, as the
# desktop's --help prints it from there: the README's table and the man page's list name the
# same buttons typing the same keys, and the page's line of help names, for each thing it says
# the keys do, buttons that type those keys.
#   check-pad-help.sh PROGRAM README MAN_PAGE PAGE
set -euo pipefail
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

program=$1
readme=$2
man_page=$3
page=$4

lower() { tr '[:upper:]' '[:lower:]'; }

# Each line as BUTTONS|KEY, in lower case, sorted.
help_pad() {
  "$program" --help | sed -n '/^A gamepad plays too/,/^$/{/^  /p}' | sed -E 's/^  (.*[^ ])  +(.*)$/\1|\2/' | lower | sort
}
readme_pad() {
  sed -n '/^| pad (the standard layout) | key |$/,/^$/p' "$readme" | tail -n +3 | sed '/^$/d' |
    sed -E 's/^\| (.*) \| (.*) \|$/\1|\2/' | tr -d '`' | lower | sort
}
# Each of the Gamepad section's tagged paragraphs: the tag as it reads (the words of .BR run
# together), then the first line after it without its full stop.
man_pad() {
  awk '/^\.S[SH] / { on = ($0 ~ /^\.SS Gamepad/) }
       on && /^\.TP/ { getline tag; getline key
         sub(/^\.[A-Z]+ /, "", tag); gsub(/ "/, "", tag); gsub(/"/, "", tag); gsub(/\\-/, "-", tag); gsub(/  +/, " ", tag)
         sub(/\.$/, "", key); print tag "|" key }' "$man_page" | lower | sort
}

compare() {
  local what=$1 listed=$2 told=$3
  [ -n "$told" ] || fail "$what tells no gamepad buttons"
  if [ "$listed" != "$told" ]; then
    fail "the gamepad's buttons in --help and $what differ (< only in --help, > only in $what):" \
      "$(diff <(echo "$listed") <(echo "$told") | grep '^[<>]' || true)"
  fi
}

listed=$(help_pad)
[ -n "$listed" ] || fail "$(basename "$program") --help tells no gamepad buttons"
compare "$readme" "$listed" "$(readme_pad)"
compare "$man_page" "$listed" "$(man_pad)"

# A line of help on the page, by its id: each group between the dots as PURPOSE|NAME NAME...,
# the names of the keys or buttons that do it, in lower case.
page_line() {
  tr '\n' ' ' <"$page" | grep -oE "<span id=\"$1\"[^>]*>[^<]*(<kbd>[^<]*</kbd>[^<]*)*" |
    sed -E 's/<span[^>]*>[^:]*://; s#</?kbd>##g' | tr '·' '\n' | lower |
    awk '{ if (NF > 1) { line = $NF "|"; for (i = 1; i < NF; i++) line = line " " $i; print line } }'
}
# The key a button types, by the first word of its label in --help; the page's word for the arrows.
key_of_button() {
  awk -F'|' -v button="$1" '{ n = split($1, labels, ", "); for (i = 1; i <= n; i++) {
    split(labels[i], words, " "); if (words[1] == button) print $2 } }' <<<"$listed"
}
arrows_on_page=pijltjes

keys_line=$(page_line key-help)
pad_line=$(page_line pad-help)
[ -n "$keys_line" ] || fail "$page has no line of help on the keys"
[ -n "$pad_line" ] || fail "$page has no line of help on the gamepad"
reached=()
while IFS='|' read -r purpose buttons; do
  [ -n "$purpose" ] || continue
  keys=$(grep "^$purpose|" <<<"$keys_line" | cut -d'|' -f2 | sed "s/\b$arrows_on_page\b/the-arrow-keys/")
  [ -n "$keys" ] || fail "the page's gamepad help says '$purpose', which its keys' help does not"
  for button in $buttons; do
    key=$(key_of_button "$button")
    [ -n "$key" ] || { fail "the page's gamepad help names $button, which --help does not"; continue; }
    reached+=("$key")
    grep -qw -- "${key// /-}" <<<"$keys" || fail "on the page $button does '$purpose', but it types $key"
  done
done <<<"$pad_line"
every_key=$(cut -d'|' -f2 <<<"$listed" | sort -u)
named_keys=$(printf '%s\n' "${reached[@]}" | sort -u)
[ "$every_key" = "$named_keys" ] ||
  fail "the page's gamepad help leaves out keys the pad types:" "$(comm -23 <(echo "$every_key") <(echo "$named_keys"))"
exit "$status"
