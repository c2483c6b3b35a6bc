#!/bin/sh
# Gives a program a clock of the test's choosing, by libfaketime preloaded.
#
#   with_clock.sh FAKETIME COMMAND...   becomes COMMAND (with the same process
#                                       id) on the clock that FAKETIME gives,
#                                       as faketime(1) reads it; COMMAND may
#                                       start with VARIABLE=VALUE words
#   with_clock.sh --forget FILE         removes what libfaketime left for
#                                       each process in FILE that has ended
#
# libfaketime keeps a semaphore and a shared memory object named after the
# process id, and removes them only when the process exits normally: one that
# is killed leaves them behind, and a later process that happens to get the
# same id then fails at its start ("shm_open failed: File exists"). The names
# that this id would take can only have been left by a process that is gone,
# so they are removed before this shell becomes COMMAND. When WITH_CLOCK_PIDS
# names a file, the id goes into it, so that whoever started COMMAND can
# remove its names once it has ended, however it ended (--forget).
#
# The faketime command is not used: it adds a process of its own, with a
# semaphore of its own, between the test and the program.
set -u

names() {  # names PID: the files of that process's semaphore and shared memory
    echo "/dev/shm/sem.faketime_sem_$1 /dev/shm/faketime_shm_$1"
}

if [ "${1:-}" = --forget ]; then
    [ -f "$2" ] || exit 0
    while read -r pid; do
        # A process that still runs may be another one that has the id now.
        kill -0 "$pid" 2> /dev/null || rm -f $(names "$pid")
    done < "$2"
    exit 0
fi

if [ "$#" -lt 2 ]; then
    echo "usage: with_clock.sh FAKETIME COMMAND... | with_clock.sh --forget FILE" >&2
    exit 2
fi
library=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -f "$candidate" ] && { library=$candidate; break; }
done
if [ -z "$library" ]; then
    echo "with_clock.sh: libfaketime.so.1 is not installed (Debian package libfaketime)" >&2
    exit 127
fi

for name in $(names $$); do
    rm -f "$name"
    if [ -e "$name" ]; then
        echo "with_clock.sh: cannot remove $name, which a process of another user left" >&2
        exit 125
    fi
done
[ -n "${WITH_CLOCK_PIDS:-}" ] && echo $$ >> "$WITH_CLOCK_PIDS"

clock=$1
shift
# A sanitized program must not insist on coming first before the library.
exec env -u WITH_CLOCK_PIDS LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$library" FAKETIME="$clock" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
