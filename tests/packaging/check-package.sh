#!/usr/bin/env bash
# The Debian package has its name, its fields and every file an install puts in place, laid out
# the way Debian lays out a game.
#   check-package.sh PACKAGE_DIR VERSION ICON_SIZE...
# KORVAL_BINDIR, KORVAL_MANDIR, KORVAL_DATADIR and KORVAL_DOCDIR name the package's folders.
set -euo pipefail
package_dir=$1
version=$2
shift 2
icon_sizes=("$@")

arch=$(dpkg --print-architecture)
deb="$package_dir/korval_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  echo "no $(basename "$deb"); cpack made: $(cd "$package_dir" && ls ./*.deb 2>/dev/null)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

for field in Package:korval "Version:$version" "Architecture:$arch" Section:games; do
  name=${field%%:*}
  [ "$(dpkg-deb -f "$deb" "$name")" = "${field#*:}" ] || fail "$name is '$(dpkg-deb -f "$deb" "$name")', not '${field#*:}'"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2 zlib1g; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

doc=$KORVAL_DOCDIR
expected=(
  "$KORVAL_BINDIR/korval"
  "$KORVAL_BINDIR/korval-sim"
  "$KORVAL_DATADIR/applications/korval.desktop"
  "$KORVAL_MANDIR/man6/korval.6.gz"
  "$KORVAL_MANDIR/man6/korval-sim.6.gz"
  "$KORVAL_DATADIR/metainfo/nl.korval.Korval.metainfo.xml"
  "$doc/README.md"
  "$doc/CHANGELOG.md"
  "$doc/copyright"
  "$doc/changelog.gz"
)
# The pictures the README shows lie beside it.
readme_pictures=$(grep -o 'docs/screens/[A-Za-z0-9_-]*\.png' "$(dirname "$0")/../../README.md" | sort -u)
for picture in $readme_pictures; do expected+=("$doc/$picture"); done
for size in "${icon_sizes[@]}"; do expected+=("$KORVAL_DATADIR/icons/hicolor/${size}x${size}/apps/korval.png"); done
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||')
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks /$file"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in korval korval-sim; do
  [ -x "$root/$KORVAL_BINDIR/$program" ] || fail "/$KORVAL_BINDIR/$program is not executable"
  if readelf -S -W "$root/$KORVAL_BINDIR/$program" | grep -qE ' \.(comment|symtab) '; then
    fail "/$KORVAL_BINDIR/$program keeps its symbols or the compiler's notes"
  fi
done
# The menu entry starts the program by name, from the PATH every user on Debian has.
exec_line=$(sed -n 's/^Exec=//p' "$root/$KORVAL_DATADIR/applications/korval.desktop")
[ -x "$root/$KORVAL_BINDIR/${exec_line%% *}" ] || fail "the menu entry runs '$exec_line', not a program in /$KORVAL_BINDIR"
if [ -f /etc/login.defs ]; then
  user_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs)
  [[ ":$user_path:" == *":/$KORVAL_BINDIR:"* ]] || fail "/$KORVAL_BINDIR is not on the users' PATH ($user_path)"
fi
# Compressed as Debian compresses: at the best ratio, without a name or a time inside.
for file in "$KORVAL_MANDIR/man6/korval.6.gz" "$KORVAL_MANDIR/man6/korval-sim.6.gz" "$doc/changelog.gz"; do
  gzip -dc "$root/$file" | gzip -9n | cmp -s - "$root/$file" || fail "/$file is not compressed with gzip -9n"
done
gzip -dc "$root/$doc/changelog.gz" | cmp -s - "$(dirname "$0")/../../debian/changelog" ||
  fail "/$doc/changelog.gz is not debian/changelog"
for size in "${icon_sizes[@]}"; do
  icon="$root/$KORVAL_DATADIR/icons/hicolor/${size}x${size}/apps/korval.png"
  # Grey and alpha, or a palette with the alpha of its transparent corners.
  kind="$(file -b "$icon")"
  [[ "$kind" == "PNG image data, $size x $size, 8-bit gray+alpha"* ||
     ("$kind" == "PNG image data, $size x $size, 8-bit colormap"* && "$(grep -c -a tRNS "$icon")" -gt 0) ]] ||
    fail "$icon: $kind"
done
cmp -s "$root/$KORVAL_DATADIR/icons/hicolor/${icon_sizes[0]}x${icon_sizes[0]}/apps/korval.png" \
  "$root/$KORVAL_DATADIR/icons/hicolor/${icon_sizes[-1]}x${icon_sizes[-1]}/apps/korval.png" &&
  fail "the icons of all sizes are one file"
exit "$status"
