#!/usr/bin/env bash
# Builds the Debian package from an already built tree, in a folder of its own, and checks its
# name, its fields and that it holds every file an install puts in place.
#   check-package.sh BUILD_DIR VERSION ICON_SIZE...
set -euo pipefail
build_dir=$1
version=$2
shift 2
icon_sizes=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
deb="$work/korval_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  echo "no $(basename "$deb"); cpack made: $(cd "$work" && ls ./*.deb 2>/dev/null)" >&2
  exit 1
fi

status=0
fail() {
  echo "$*" >&2
  status=1
}

for field in Package:korval "Version:$version" "Architecture:$arch" Section:games; do
  name=${field%%:*}
  [ "$(dpkg-deb -f "$deb" "$name")" = "${field#*:}" ] || fail "$name is '$(dpkg-deb -f "$deb" "$name")', not '${field#*:}'"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2 zlib1g; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

expected=(
  usr/bin/korval
  usr/bin/korval-sim
  usr/share/applications/korval.desktop
  usr/share/man/man6/korval.6
  usr/share/man/man6/korval-sim.6
  usr/share/metainfo/nl.korval.Korval.metainfo.xml
  usr/share/doc/korval/README.md
)
# The pictures the README shows lie beside it.
readme_pictures=$(grep -o 'docs/screens/[A-Za-z0-9_-]*\.png' "$(dirname "$0")/../../README.md" | sort -u)
for picture in $readme_pictures; do expected+=("usr/share/doc/korval/$picture"); done
for size in "${icon_sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/korval.png"); done
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||')
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks /$file"
done

dpkg-deb -x "$deb" "$work/root"
for program in korval korval-sim; do
  [ -x "$work/root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
for size in "${icon_sizes[@]}"; do
  icon="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/korval.png"
  [[ "$(file -b "$icon")" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "$icon: $(file -b "$icon")"
done
cmp -s "$work/root/usr/share/icons/hicolor/32x32/apps/korval.png" "$work/root/usr/share/icons/hicolor/256x256/apps/korval.png" &&
  fail "the icons of all sizes are one file"
exit $status
