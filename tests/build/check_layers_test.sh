#!/usr/bin/env bash
# The layering check on small trees: what it lets pass and what it must name.
#   check_layers_test.sh CMAKE CHECK_SCRIPT "LAYERS" SEPARATE "TOOLS"
set -uo pipefail

cmake="$1"
check="$2"
layers="$3"
separate="$4"
tools="$5"

# Each case: what it shows | "ok" or a text the check must print | the tree, as FILE>INCLUDE,...
# (FILE alone for a file that includes nothing; every file named is made, under src/ or, for
# tests/..., beside it; includes in "..." unless written <...>).
cases=(
  "a folder includes itself and every layer below|ok|machines/sim/driver.cpp>machines/sim/driver.h,app/run.h,game/game.h,platform/platform.h machines/sim/driver.h app/run.h>state/record.h,services/screen.h game/game.h>display/map.h,mapdata/tables.h display/map.h>state/record.h state/record.h mapdata/tables.h>services/screen.h services/screen.h>platform/platform.h platform/platform.h><string>"
  "a header that includes a higher layer|game/fields.h (game) includes app/program.h, a higher layer|game/fields.h>app/program.h app/program.h"
  "a source file that includes a higher layer|mapdata/loading.cpp (mapdata) includes display/startup.h, a higher layer|mapdata/loading.cpp>display/startup.h display/startup.h"
  "an include of a header not there yet|services/clock.cpp (services) includes state/clock_state.h, a higher layer|services/clock.cpp>state/clock_state.h"
  "an include beside the file is read from its folder|ok|game/game.cpp>game.h game/game.h"
  "a relative include that climbs out of its folder|game/game.cpp (game) includes app/program.h, a higher layer|game/game.cpp>../app/program.h app/program.h"
  "an include in angle brackets that reaches the tree|display/map.cpp (display) includes game/game.h, a higher layer|display/map.cpp><game/game.h> game/game.h"
  "one machine includes another|machines/desktop/main.cpp (machines/desktop) includes machines/sim/keys.h of machines/sim, which it must not know|machines/desktop/main.cpp>machines/sim/keys.h machines/sim/keys.h"
  "the machines share what lies beside them|ok|machines/browser/main.cpp>machines/shared.h machines/shared.h"
  "what the machines share knows none of them|machines/shared.h (machines) includes machines/sim/keys.h of machines/sim|machines/shared.h>machines/sim/keys.h machines/sim/keys.h"
  "a folder in no layer|tools/x.cpp is in no layer|tools/x.cpp>app/program.h app/program.h"
  "the program includes a test tool|machines/sim/driver.cpp (machines/sim) includes soak/run.h of the test tools|machines/sim/driver.cpp>soak/run.h tests/soak/run.h>machines/sim/driver.h machines/sim/driver.h"
  "a test tool in angle brackets|app/run.cpp (app) includes soak/keys.h of the test tools|app/run.cpp><soak/keys.h> tests/soak/keys.h"
  "a folder of the program named as a tool is the program's|ok|machines/sim/driver.cpp>soak/run.h machines/sim/soak/run.h tests/soak/run.h"
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
number=0
for entry in "${cases[@]}"; do
  IFS='|' read -r what expected tree <<<"$entry"
  number=$((number + 1))
  root="$work/$number/src"
  mkdir -p "$work/$number/tests"
  for node in $tree; do
    file="${node%%>*}"
    case "$file" in
      tests/*) path="$work/$number/$file" ;;
      *) path="$root/$file" ;;
    esac
    mkdir -p "$(dirname "$path")"
    : >"$path"
    [ "$node" = "$file" ] && continue
    IFS=',' read -ra includes <<<"${node#*>}"
    for included in "${includes[@]}"; do
      case "$included" in
        "<"*) echo "#include $included" >>"$path" ;;
        *) echo "#include \"$included\"" >>"$path" ;;
      esac
    done
  done
  output="$("$cmake" "-DSOURCE_DIR=$root" "-DLAYERS=$layers" "-DSEPARATE=$separate" "-DTOOLS_ROOT=$work/$number/tests" \
    "-DTOOLS=$tools" -P "$check" 2>&1)"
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
done
[ "$failures" -eq 0 ]
