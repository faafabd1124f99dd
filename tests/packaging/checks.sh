# shellcheck shell=bash
# Sourced by the packaging checks: a check tells each fault it finds and goes on, and its
# `exit $status` at the end fails it if there was any.
# shellcheck disable=SC2034 # read by the check that sources this file
status=0
fail() {
  echo "$*" >&2
  status=1
}
