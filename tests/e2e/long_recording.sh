#!/bin/sh
# long_recording.sh DAYS: a recording of DAYS quiet days on stdout, left at
# the next day's sale as a killed game leaves it. On day 1 a bribe of -14 $
# brings the ore price down to the food's 86 $, so that ten tons sold buy the
# ten pieces of food the ten miners eat and nothing piles up: the company
# lives as long as the recording goes on. The clock stands at 0, a second
# whose reseed brings a quiet day and keeps the prices where they are.
awk -v days="$1" 'BEGIN {
    printf "kavrin-recording 1\nkey\nkey\nline 10\nclock 0\nline 10\nline 3\nline -14\nkey\n"
    for (d = 1; d < days; d++) printf "line 10\nclock 0\nline 10\nline 0\nkey\n"
}'
