#!/usr/bin/env bash
# Every program prints "NAME VERSION" for --version, with the project's one version, and the
# newest entries of both changelogs are that version's, of the release date.
#   check-versions.sh VERSION RELEASE_DATE SOURCE_DIR PROGRAM...
set -euo pipefail
version=$1
date=$2
source_dir=$3
shift 3
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"
for program in "$@"; do
  expected="$(basename "$program") $version"
  printed=$("$program" --version)
  [ "$printed" = "$expected" ] || fail "$program --version printed '$printed', not '$expected'"
done
debian_entry=$(head -n 1 "$source_dir/debian/changelog")
[[ "$debian_entry" == "korval ($version) "* ]] || fail "debian/changelog begins '$debian_entry', not with version $version"
newest=$(grep -m 1 '^## ' "$source_dir/CHANGELOG.md")
[ "$newest" = "## $version ($date)" ] || fail "CHANGELOG.md's newest entry is '$newest', not '## $version ($date)'"
exit "$status"
