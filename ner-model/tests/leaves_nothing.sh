#!/bin/sh
# Runs a test program with a home and a temporary folder of its own, in an environment without the
# build services' variables (under which the inference runtime would keep quiet by itself), and fails
# when either folder holds anything afterwards.
set -eu
home=$(mktemp -d)
temporary=$(mktemp -d)
trap 'rm -rf "$home" "$temporary"' EXIT
env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$temporary" "$@" >/dev/null
left=$(find "$home" "$temporary" -mindepth 1)
if [ -n "$left" ]; then
  echo "left behind by $1:"
  echo "$left"
  exit 1
fi
