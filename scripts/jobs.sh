# Sourced by the sanitizer scripts: JOBS, the compiles to run at once, as many as there are
# processors and as the machine's memory allows (a sanitizer compile takes up to about 2.5 GB).
JOBS=$(nproc)
MEMORY_JOBS=$(awk '/^MemAvailable:/ { print int($2 / 2500000) }' /proc/meminfo)
[ "$MEMORY_JOBS" -lt "$JOBS" ] && JOBS=$MEMORY_JOBS
[ "$JOBS" -ge 1 ] || JOBS=1
