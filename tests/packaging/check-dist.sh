#!/usr/bin/env bash
# make dist packs exactly the files git tracks in the commit, under korval-VERSION/, each dated by
# the commit, the same bytes each time; and it refuses to pack a tag that is not there.
#   check-dist.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$1
version=$2
if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$source_dir is not a git checkout: skipping the check"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

tarball=$work/first/korval-$version.tar.gz
make -s -C "$source_dir" dist DIST_REF=HEAD DIST_DIR="$work/first" >/dev/null
make -s -C "$source_dir" dist DIST_REF=HEAD DIST_DIR="$work/second" >/dev/null
cmp -s "$tarball" "$work/second/korval-$version.tar.gz" || fail "two tarballs of one commit differ"

packed=$(tar -tzf "$tarball" | grep -v '/$')
tracked=$(git -C "$source_dir" ls-tree -r --name-only HEAD | sed "s|^|korval-$version/|")
[ "$(sort <<<"$packed")" = "$(sort <<<"$tracked")" ] ||
  fail "the tarball does not hold the tracked files: $(diff <(sort <<<"$tracked") <(sort <<<"$packed") | grep '^[<>]' | head -5)"

commit_time=$(git -C "$source_dir" log -1 --format=%ct HEAD)
other_times=$(TZ=UTC0 tar --full-time -tvzf "$tarball" | awk '{ print $4 " " $5 }' | sort -u |
  while read -r day time; do [ "$(date -u -d "$day $time" +%s)" = "$commit_time" ] || echo "$day $time"; done)
[ -z "$other_times" ] || fail "files in the tarball are not dated by the commit: $other_times"

if make -s -C "$source_dir" dist DIST_REF=v0-no-such-tag DIST_DIR="$work/none" 2>"$work/refused.txt"; then
  fail "make dist packed a tag that is not there"
fi
grep -q "no v0-no-such-tag to pack" "$work/refused.txt" || fail "make dist said: $(cat "$work/refused.txt")"
exit "$status"
