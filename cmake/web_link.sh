#!/bin/sh
# Links the browser build (the command follows as arguments) and fails the
# link when Asyncify's list of the functions that wait (frontend/web_waits.txt)
# names one that the module does not have: a renamed or vanished function
# would otherwise quietly stop being able to wait.
log=$("$@" 2>&1)
status=$?
[ -n "$log" ] && printf '%s\n' "$log" >&2
[ "$status" -ne 0 ] && exit "$status"
stale=$(printf '%s\n' "$log" | grep 'Asyncify onlylist contained')
[ -z "$stale" ] && exit 0
echo "frontend/web_waits.txt is stale: it names functions the module does not have (see above)." >&2
# The output is no good: the next build must link again.
while [ "$#" -gt 0 ]; do
    if [ "$1" = -o ] && [ "$#" -gt 1 ]; then rm -f "$2" "${2%.js}.wasm"; fi
    shift
done
exit 1
