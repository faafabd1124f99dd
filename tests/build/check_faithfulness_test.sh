#!/usr/bin/env bash
# The faithfulness page's check on small trees: what it lets pass and what it must name.
#   check_faithfulness_test.sh CMAKE CHECK_SCRIPT
# shellcheck disable=SC2016  # the lines of the pages write code in backquotes, never run
set -uo pipefail

cmake="$1"
check="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The tree every case checks its page against: one place in the code, one C++ test, and a
# browser test with a step of a fixed name and one named by a template.
mkdir -p "$work/src/game" "$work/tests/game" "$work/tests/web" "$work/docs"
echo 'void giveHelp() {}' >"$work/src/game/targets.cpp"
echo 'TEST(Help, KeepsTheScore) {}' >"$work/tests/game/targets_test.cpp"
cat >"$work/tests/web/browser_test.mjs" <<'EOF'
await step('a key that is no choice beeps', async () => {});
await step('the page\'s choices show no error', async () => {});
await step(`on ${screen.name} (${screen.width}x${screen.height}) the picture fits`, async () => {});
EOF

failures=0
# One case: what it shows, "ok" or a text the check must print, the line of the departures, and
# more of the page before them.
check_case() {
  local what="$1" expected="$2" departure="$3" more="${4:-}"
  printf '# Faithfulness\n\n%s\n\n## Departures\n\n| what | where | why | shown by |\n|---|---|---|---|\n%s\n' \
    "$more" "$departure" >"$work/docs/faithfulness.md"
  local output status flat
  output="$("$cmake" "-DSOURCE_DIR=$work" -P "$check" 2>&1)"
  status=$?
  # The check wraps long lines: compare with its white space run together.
  flat="$(tr -s ' \n' ' ' <<<"$output")"
  if [ "$expected" = ok ] && [ "$status" -ne 0 ]; then
    echo "FAIL: $what: the check refused it:"; echo "$output"; failures=$((failures + 1))
  elif [ "$expected" = ok ]; then
    echo "ok: $what"
  elif [ "$status" -eq 0 ]; then
    echo "FAIL: $what: the check let it pass"; failures=$((failures + 1))
  elif [[ "$flat" != *"$expected"* ]]; then
    echo "FAIL: $what: the check did not say \"$expected\":"; echo "$output"; failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

check_case "a departure with its places and its tests" ok \
  '| The help hides the cross. | `giveHelp`, `src/game/targets.cpp` | A fault. | `Help.KeepsTheScore`; `browser_test.mjs`: "a key that is no choice beeps", "the page'"'"'s choices show no error" |'
check_case "a step named by a template, and a bar inside a column" ok \
  '| A key \| a click. | `targets.cpp` | Why. | `browser_test.mjs`: "on a phone (320x568) the picture fits" |'
check_case "a path that is not there" "is in src/game/target.cpp, which is not there" \
  '| The help hides the cross. | `src/game/target.cpp` | A fault. | `Help.KeepsTheScore` |'
check_case "a file that no folder has" "is in hints.cpp, which no folder of src/ has" \
  '| The help hides the cross. | `hints.cpp` | A fault. | `Help.KeepsTheScore` |'
check_case "a name the code does not have" "is in Game::takeHelp, which the code does not name" \
  '| The help hides the cross. | `Game::takeHelp`, `src/game/targets.cpp` | A fault. | `Help.KeepsTheScore` |'
check_case "a C++ test that is not there" "the page names Help.LosesTheScore, which no test defines" \
  '| The help hides the cross. | `giveHelp` | A fault. | `Help.LosesTheScore` |'
check_case "a step named by its start" ok \
  '| A key beeps. | `giveHelp` | Why. | `browser_test.mjs`: "a key that is no choice" |'
check_case "a step that is not there" "is shown by the step \"a key that beeps\" of browser_test.mjs" \
  '| A key beeps. | `giveHelp` | Why. | `browser_test.mjs`: "a key that beeps" |'
check_case "a step named by a template, cut short" "is shown by the step \"on a phone (320x568)\" of browser_test.mjs" \
  '| A key beeps. | `giveHelp` | Why. | `browser_test.mjs`: "on a phone (320x568)" |'
check_case "a browser test that is not there" "is shown by tests/web/touch_play.mjs, which is not there" \
  '| A key beeps. | `giveHelp` | Why. | `touch_play.mjs`: "a key that is no choice beeps" |'
check_case "a departure that names no test" "names no test that shows it" \
  '| The help hides the cross. | `giveHelp` | A fault. | the game |'
check_case "a departure that says nowhere where it is" "says nowhere in the code where it is" \
  '| The help hides the cross. | the game | A fault. | `Help.KeepsTheScore` |'
check_case "a line short of a column" "a line has 3 columns, not 4" \
  '| The help hides the cross. | `giveHelp` | `Help.KeepsTheScore` |'
check_case "a C++ test named above the departures" "the page names Help.Hides, which no test defines" \
  '| The help hides the cross. | `giveHelp` | A fault. | `Help.KeepsTheScore` |' \
  '- the help: it hides the cross (`Help.Hides`);'
check_case "a page without departures" "lists no departure" ''
[ "$failures" -eq 0 ]
