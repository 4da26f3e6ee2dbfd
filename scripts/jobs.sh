# Sourced by the build scripts: JOBS, the compiles to run at once, as many as there are processors
# and as the memory the build may use allows, and no more than CMAKE_BUILD_PARALLEL_LEVEL when it
# is set. A compile of this tree takes up to about 1.5 GB (JOB_MEMORY_KB, which the sanitizer
# scripts raise to 2.5 GB); the memory is what the system has available, or what is left under the
# limit of the control group the build runs in when that is less. The kernel ends compilers when
# memory runs out, which shows as a build killed without a word of why.
JOB_MEMORY_KB=${JOB_MEMORY_KB:-1500000}
JOBS=$(nproc)
AVAILABLE_KB=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
# The control group's limit and use, in bytes: cgroup v2, else v1's memory controller.
LIMIT="" USED=""
GROUP=$(sed -n 's/^0:://p' /proc/self/cgroup 2>/dev/null)
if [ -r "/sys/fs/cgroup$GROUP/memory.max" ]; then
    LIMIT=$(cat "/sys/fs/cgroup$GROUP/memory.max") USED=$(cat "/sys/fs/cgroup$GROUP/memory.current")
else
    GROUP=$(sed -n 's/^[0-9]*:memory://p' /proc/self/cgroup 2>/dev/null)
    if [ -r "/sys/fs/cgroup/memory$GROUP/memory.limit_in_bytes" ]; then
        LIMIT=$(cat "/sys/fs/cgroup/memory$GROUP/memory.limit_in_bytes") USED=$(cat "/sys/fs/cgroup/memory$GROUP/memory.usage_in_bytes")
    fi
fi
if [ -n "$LIMIT" ] && [ "$LIMIT" != max ]; then
    GROUP_KB=$(awk -v limit="$LIMIT" -v used="$USED" 'BEGIN { printf "%.0f", (limit - used) / 1024 }')
    [ "$GROUP_KB" -lt "$AVAILABLE_KB" ] && AVAILABLE_KB=$GROUP_KB
fi
MEMORY_JOBS=$(( AVAILABLE_KB / JOB_MEMORY_KB ))
[ "$MEMORY_JOBS" -lt "$JOBS" ] && JOBS=$MEMORY_JOBS
[ -n "$CMAKE_BUILD_PARALLEL_LEVEL" ] && [ "$CMAKE_BUILD_PARALLEL_LEVEL" -lt "$JOBS" ] && JOBS=$CMAKE_BUILD_PARALLEL_LEVEL
[ "$JOBS" -ge 1 ] || JOBS=1
if [ "$JOBS" -lt "$(nproc)" ]; then
    echo "Building with $JOBS parallel jobs: $((AVAILABLE_KB / 1024)) MB of memory available, about $((JOB_MEMORY_KB / 1024)) MB for each" >&2
fi
