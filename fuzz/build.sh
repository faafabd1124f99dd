#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or the folder given). Needs clang and libclang-rt-14-dev (scripts/install-deps).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-fuzz}"
cxx="${CXX_FUZZ:-clang++}"
jobs="$(nproc)"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -Wall -Wextra -Werror
       -fsanitize=address,undefined -fno-sanitize-recover=all -I"$root/src")

mkdir -p "$out/obj"
# The layers the targets reach: the platform, the simulated machine, the services and the data.
sources=()
for folder in platform machines/sim services mapdata; do
  for source in "$root"/src/"$folder"/*.cpp; do
    case "$source" in *_main.cpp) continue ;; esac
    sources+=("$source")
  done
done

# An object is rebuilt when its source or any header is newer.
newest_header="$(find "$root/src" -name '*.h' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2)"
objects=()
failed=0
for source in "${sources[@]}"; do
  relative="${source#"$root"/src/}"
  object="$out/obj/${relative//\//_}.o"
  objects+=("$object")
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ "$newest_header" -nt "$object" ]; then
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=1; done
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" &
  fi
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
[ "$failed" -eq 0 ] || { echo "a source did not compile" >&2; exit 1; }

rm -f "$out/korval_fuzz.a"
ar rcs "$out/korval_fuzz.a" "${objects[@]}"

for target in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$target" .cpp)"
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "$target" "$out/korval_fuzz.a" -lz -o "$out/$name"
  echo "built $out/$name"
done
