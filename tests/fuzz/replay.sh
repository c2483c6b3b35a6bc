#!/bin/sh
# replay.sh TARGET CORPUS: every file of CORPUS once through the libFuzzer
# TARGET, nothing written anywhere; fails on the first broken input.
set -eu
[ -d "$2" ] && [ -n "$(ls -A "$2")" ] || { echo "no corpus in $2"; exit 1; }
exec "$1" -timeout=60 "$2"/*
