#!/usr/bin/env bash
# Builds the Debian package from an already built tree into a folder of its own, afresh, for the
# checks that look at it.
#   build-package.sh BUILD_DIR PACKAGE_DIR
set -euo pipefail
build_dir=$1
package_dir=$2
rm -rf "$package_dir"
mkdir -p "$package_dir"
cpack --config "$build_dir/CPackConfig.cmake" -B "$package_dir" >"$package_dir/cpack.log" 2>&1 || {
  cat "$package_dir/cpack.log" >&2
  exit 1
}
