#!/usr/bin/env bash
# Builds in release mode into build-bench and prints what the program costs, each figure beside
# the yardstick it is measured against, in one run on one machine under one private Xvfb:
#   - a whole run to 10000 and to 100000, typed and clicked in, against the straight port of the
#     window (run_time, straight_port);
#   - a whole run to 300000 on every core against the same program held to one (taskset), and a
#     run to 100000 with a busy loop pinned to one core, the program free against held to the
#     other, where it tests every candidate itself as before the look-ahead; each again as on a
#     machine with two cores, the X server and the program held to cores 0 and 1;
#   - is_perfect against the plain `value % d` loop, and on every core against one, and a run's
#     arithmetic with the look-ahead against without (bench_search);
#   - the window's cost per candidate against the naive loop and the xcb floor (bench_window);
#   - the time from launch to the first painted window, and the peak memory after a run to 10000,
#     against an empty QWidget (first_paint, bare_window), and the clock ticks the program takes
#     in the 5 s after that run.
#   - the error box for a mebibyte of limit text: the time to show it against a short text, and
#     the heap after 100 such boxes against after 10 (bench_error_box).
#   - the heap after 30 pastes of a mebibyte into the limit box and into the results list against
#     after 2, the first that replaces one (bench_paste).
#   - the processor time the idle program takes in 5 s with 16 MiB in the focused limit box
#     against with it empty, and how soon a key is answered there (bench_long_limit).
#   scripts/bench.sh            (about six minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench # preset release

if [ "${1-}" != --measure ] && [ "${1-}" != --accessibility ]; then
    scripts/deps.sh
    scripts/build.sh release
    exec scripts/with-xvfb.sh "$0" --measure
fi

bench=$build/bench
program=$build/ui/perfect
starts=11 # launches of each program for the start-up time
run_rounds=3 # whole runs of each program per limit (the straight port takes ~25 s to 100000)
core_rounds=5 # whole runs of each for the rows on cores 0 and 1, whose ratios sit near their goals
results=$(mktemp)
export XDG_RUNTIME_DIR # Qt wants one; a private one keeps its complaint out of the output
XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$results" "$XDG_RUNTIME_DIR"' EXIT

# "name value" lines into $results; `figure name` reads one back.
record() { echo "$1 $2" >>"$results"; }
figure() { awk -v key="$1" '$1 == key { print $2 }' "$results"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The minimum of five repetitions of each case, in nanoseconds per call.
measure_search() {
    echo "bench_search ..." >&2
    "$bench/bench_search" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_filter='BM_IsPerfect/|BM_Scan10000/|BM_Run(BusyYield)?/.*/100000' \
        --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /_min"$/ {
            name = $1; gsub(/"/, "", name); sub(/_min$/, "", name)
            sub(/\/real_time$/, "", name)
            scale = ($5 == "ms") ? 1e6 : ($5 == "us") ? 1e3 : 1
            print "search." name, $3 * scale }' >>"$results"
}

# The naive loop waits for the X server after every candidate, so what it costs depends on
# where the server runs: on a core of its own (as on an idle desktop) every wait is a wake-up
# across cores; on the same core the two take turns. Both are measured, pinned.
measure_window() {
    local server cores=$(($(nproc) - 1))
    server=$(x_server)
    echo "bench_window ..." >&2
    taskset -a -p -c 0 "$server" >/dev/null
    taskset -c "$cores" "$bench/bench_window" 3000 7 | sed 's/^/window.apart./' >>"$results"
    taskset -c 0 "$bench/bench_window" 3000 7 | sed 's/^/window.together./' >>"$results"
    taskset -a -p -c "0-$cores" "$server" >/dev/null
}

x_server() { pgrep -x -P "$PPID" Xvfb; } # with-xvfb.sh started it beside us

# Runs the rest of the arguments with the X server's threads held to cores $1, as on a machine
# with those cores alone, and gives the server back the cores it had.
with_server_on() {
    local server had status=0
    server=$(x_server)
    had=$(taskset -c -p "$server" | sed 's/.*: //')
    taskset -a -p -c "$1" "$server" >/dev/null
    shift
    "$@" || status=$?
    taskset -a -p -c "$had" "$server" >/dev/null
    return "$status"
}

# Milliseconds from the click on Button1 to the last paint of a run to $1, typed and clicked into
# the program that the rest of the arguments start, through the X server as a user would;
# run_time watches the window from outside.
time_run() {
    local started pid window limit=$1
    shift
    started=$("$bench/first_paint" --keep "$@")
    pid=${started#* }
    window=$(xdotool search --pid "$pid" --name '^Form1$' | head -1)
    xdotool mousemove --window "$window" 236 234 click 1 type "$limit" # Edit1
    "$bench/run_time" "$window" "$pid" xdotool mousemove --window "$window" 237 260 click 1
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# Whole runs to 10000 and to 100000: the program against the straight port, alternating, the
# median of $run_rounds rounds each.
measure_end_to_end() {
    local limit ours port
    for limit in 10000 100000; do
        echo "end to end, $limit ..." >&2
        ours=() port=()
        for _ in $(seq "$run_rounds"); do
            ours+=("$(time_run "$limit" "$program")")
            port+=("$(time_run "$limit" "$bench/straight_port")")
        done
        record "run.ours_$limit" "$(printf '%s\n' "${ours[@]}" | median)"
        record "run.port_$limit" "$(printf '%s\n' "${port[@]}" | median)"
    done
}

# Whole runs to 300000, the program free on every core against the same held to core 0 (taskset
# -c 0: all its threads, and no look-ahead helper starts), alternating; then as on a machine with
# two cores, the X server held to cores 0 and 1 too, the program on both (one helper) against on
# core 0. The median of $core_rounds rounds each.
measure_cores() {
    echo "every core against one, 300000 ..." >&2
    rounds 300000 cores.every_300000 cores.one_300000 "$program" -- taskset -c 0 "$program"
    echo "two cores against one, 300000 ..." >&2
    with_server_on 0,1 rounds 300000 cores.two_300000 cores.two_one_300000 \
        taskset -c 0,1 "$program" -- taskset -c 0 "$program"
}

# Whole runs to $1 of two programs, alternating, $core_rounds rounds: records the median of the
# first's as $2 and of the second's as $3. The commands follow, the first ended by "--".
rounds() {
    local limit=$1 first=$2 second=$3 command=() times=() other=()
    shift 3
    while [ "$1" != -- ]; do command+=("$1") && shift; done
    shift
    for _ in $(seq "$core_rounds"); do
        times+=("$(time_run "$limit" "${command[@]}")")
        other+=("$(time_run "$limit" "$@")")
    done
    record "$first" "$(printf '%s\n' "${times[@]}" | median)"
    record "$second" "$(printf '%s\n' "${other[@]}" | median)"
}

# Whole runs to 100000 with a busy loop pinned to core 0: the program free against the same held
# to core 1, where it starts no helper and tests every candidate on its main thread, as it did
# before the look-ahead; then as on a machine with two cores, the X server held to cores 0 and 1
# too, the program on both against on core 1. Alternating, the median of $core_rounds rounds each.
measure_hog() {
    local hog
    echo "a busy loop on core 0, 100000 ..." >&2
    taskset -c 0 sh -c 'while :; do :; done' &
    hog=$!
    rounds 100000 hog.free_100000 hog.held_100000 "$program" -- taskset -c 1 "$program"
    with_server_on 0,1 rounds 100000 hog.two_100000 hog.two_held_100000 \
        taskset -c 0,1 "$program" -- taskset -c 1 "$program"
    kill "$hog"
    wait "$hog" 2>/dev/null || true
}

# Whole runs timed inside the process (bench_run), under X and under a headless Weston: the
# program to 100000 on both, and the program against the straight port to 10000 on Wayland, where
# the port takes milliseconds a candidate. The median of $run_rounds runs each.
measure_wayland() {
    local runs=()
    echo "runs under X and Wayland ..." >&2
    record wayland.x_ours_100000 "$("$bench/bench_run" program 100000 "$run_rounds" | median)"
    record wayland.ours_100000 "$(scripts/with-weston.sh "$bench/bench_run" program 100000 \
        "$run_rounds" | median)"
    record wayland.ours_10000 "$(scripts/with-weston.sh "$bench/bench_run" program 10000 \
        "$run_rounds" | median)"
    record wayland.port_10000 "$(scripts/with-weston.sh "$bench/bench_run" port 10000 1 | median)"
}

# A run to 100000 typed and clicked in with the program's accessibility on, in a session bus of
# its own with the accessibility bus: with no one listening, and with one listener for every
# object event, as a screen reader is. Alternating, the median of $run_rounds rounds each.
measure_accessibility() {
    echo "runs with a listener on the accessibility bus ..." >&2
    dbus-run-session -- "$0" --accessibility >>"$results"
}

accessibility_rounds() {
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    local quiet=() heard=() listener
    for _ in $(seq "$run_rounds"); do
        quiet+=("$(time_run 100000 "$program")")
        coproc listening { exec "$bench/name_listener"; }
        read -r _ <&"${listening[0]}" # "listening"
        listener=$listening_PID
        heard+=("$(time_run 100000 "$program")")
        kill "$listener"
        wait "$listener" 2>/dev/null || true
    done
    echo "a11y.quiet_100000 $(printf '%s\n' "${quiet[@]}" | median)"
    echo "a11y.heard_100000 $(printf '%s\n' "${heard[@]}" | median)"
}

# Milliseconds from launch to the first window painted all over, median of $starts launches,
# the two programs alternating.
measure_startup() {
    echo "start-up ..." >&2
    local bare=() label=() ours=()
    "$bench/first_paint" "$bench/bare_window" --label >/dev/null # the first start fills the caches
    "$bench/first_paint" "$program" >/dev/null
    for _ in $(seq "$starts"); do
        bare+=("$("$bench/first_paint" "$bench/bare_window")")
        label+=("$("$bench/first_paint" "$bench/bare_window" --label)")
        ours+=("$("$bench/first_paint" "$program")")
    done
    record startup.bare_ms "$(printf '%s\n' "${bare[@]}" | median)"
    record startup.label_ms "$(printf '%s\n' "${label[@]}" | median)"
    record startup.program_ms "$(printf '%s\n' "${ours[@]}" | median)"
}

# CPU time a process has used so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# Waits until process $1, which had used $2 ticks when its run was started, has used more and
# then none for half a second. (A run to 10000 can end within one look.)
wait_until_idle() {
    local before after
    for _ in $(seq 600); do
        before=$(cpu_ticks "$1")
        sleep 0.5
        after=$(cpu_ticks "$1")
        [ "$after" -gt "$2" ] && [ "$after" = "$before" ] && return 0
    done
    echo "bench: the run to 10000 never ended" >&2
    return 1
}

# Peak resident memory in KiB: the program after a run to 10000 typed and clicked in through the
# X server as a user would, the empty QWidget once painted.
measure_memory() {
    echo "memory ..." >&2
    local started pid window
    started=$("$bench/first_paint" --keep "$program")
    pid=${started#* }
    window=$(xdotool search --pid "$pid" --name '^Form1$' | head -1)
    xdotool mousemove --window "$window" $("$build/tests/support/layout_points" limit_box) \
        click 1 type 10000
    local ticks
    ticks=$(cpu_ticks "$pid")
    xdotool mousemove --window "$window" $("$build/tests/support/layout_points" button) click 1
    wait_until_idle "$pid" "$ticks"
    record memory.program_kib "$(peak_kib "$pid")"
    ticks=$(cpu_ticks "$pid")
    sleep 5
    record idle.ticks_after_run "$(($(cpu_ticks "$pid") - ticks))"
    kill "$pid"
    started=$("$bench/first_paint" --keep "$bench/bare_window")
    pid=${started#* }
    sleep 0.5
    record memory.bare_kib "$(peak_kib "$pid")"
    kill "$pid"
}

# Milliseconds from the press to the box on the screen, and heap and resident KiB after 10 and
# after 100 boxes.
measure_error_box() {
    echo "bench_error_box ..." >&2
    "$bench/bench_error_box" | sed 's/^/box./' >>"$results"
}

# Heap and resident KiB after 1, 2 and 30 pastes of a mebibyte into Edit1 and into Memo2.
measure_paste() {
    echo "bench_paste ..." >&2
    "$bench/bench_paste" | sed 's/^/paste./' >>"$results"
}

# Idling in 5 s, and keys answered, with the focused limit box empty, holding 1 and 16 MiB.
measure_long_limit() {
    echo "bench_long_limit ..." >&2
    "$bench/bench_long_limit" 0 1 16 | sed 's/^/long./' >>"$results"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Nanoseconds in the unit that keeps three or four digits.
duration() {
    awk -v t="$1" 'BEGIN { split("ns us ms s", unit); for (u = 1; t >= 1000 && u < 4; u++) t /= 1000
                           printf "%.3g %s", t, unit[u] }'
}
row() { printf '| %-54s | %13s | %13s | %6s | %-9s |\n' "$@"; }

search_row() { # case label
    local plain vector
    plain=$(figure "search.BM_$1/plain$2")
    vector=$(figure "search.BM_$1/vector$2")
    row "$3" "$(duration "$vector")" "$(duration "$plain")" "$(ratio "$plain" "$vector")" ">= $4"
}

# The multi-core rows read one thread / this program too: the pool's speed-up, or for small
# values (which never reach the pool) what checking for it costs.
multi_core_row() { # case variant value label goal
    local one this
    one=$(figure "search.BM_$1/one_thread$3")
    this=$(figure "search.BM_$1/$2$3")
    row "$4" "$(duration "$this")" "$(duration "$one")" "$(ratio "$one" "$this")" "$5"
}

# A whole run in a window of bench_search's with the look-ahead, against without.
look_ahead_row() { # case label
    local one ahead
    one=$(figure "search.BM_$1/one_thread/100000")
    ahead=$(figure "search.BM_$1/look_ahead/100000")
    row "$2" "$(duration "$ahead")" "$(duration "$one")" \
        "$(ratio "$one" "$ahead")" ""
}

window_rows() { # placement description
    local window naive stock
    window=$(figure "window.$1.window_us")
    naive=$(figure "window.$1.naive_us")
    stock=$(figure "window.$1.stock_us")
    row "window per candidate vs naive loop, $2" "$(duration "$window"e3)" \
        "$(duration "$stock"e3)" "$(ratio "$window" "$stock")" "<= 0.33"
    row "  same, naive loop on this program's Qt set-up" "$(duration "$window"e3)" \
        "$(duration "$naive"e3)" "$(ratio "$window" "$naive")" ""
    row "  same, against the xcb floor (one image written)" "$(duration "$window"e3)" \
        "$(duration "$(figure "window.$1.floor_us")"e3)" \
        "$(ratio "$window" "$(figure "window.$1.floor_us")")" "<= 2"
}

run_row() { # limit
    local ours port
    ours=$(figure "run.ours_$1")
    port=$(figure "run.port_$1")
    # Read the other way round, as the test's rows: how many times faster.
    row "run to $1, click to last paint, vs straight port" "$(duration "$ours"e6)" \
        "$(duration "$port"e6)" "$(ratio "$port" "$ours")" "${2-}"
}

print_table() {
    echo
    # Other work on the machine moves the window figures most: its load is printed with them.
    echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; $(date -u '+%Y-%m-%d %H:%M UTC');" \
        "load average before the run $load"
    echo
    row "measure" "this program" "yardstick" "ratio" "goal"
    row "---" "---:" "---:" "---:" "---"
    # The whole runs' and the test's rows read yardstick / program (a speed-up); the others
    # program / yardstick.
    run_row 100000 ">= 45"
    run_row 10000
    row "run to 300000, every core vs held to one (taskset)" \
        "$(duration "$(figure cores.every_300000)"e6)" "$(duration "$(figure cores.one_300000)"e6)" \
        "$(ratio "$(figure cores.one_300000)" "$(figure cores.every_300000)")" ">= 1.8"
    row "  same, two cores (X too) vs one: taskset -c 0,1 / 0" \
        "$(duration "$(figure cores.two_300000)"e6)" \
        "$(duration "$(figure cores.two_one_300000)"e6)" \
        "$(ratio "$(figure cores.two_one_300000)" "$(figure cores.two_300000)")" ">= 1.8"
    row "run to 100000, busy loop on core 0: free vs on core 1" \
        "$(duration "$(figure hog.free_100000)"e6)" "$(duration "$(figure hog.held_100000)"e6)" \
        "$(ratio "$(figure hog.held_100000)" "$(figure hog.free_100000)")" ">= 1"
    row "  same, two cores (X too): taskset -c 0,1 vs -c 1" \
        "$(duration "$(figure hog.two_100000)"e6)" "$(duration "$(figure hog.two_held_100000)"e6)" \
        "$(ratio "$(figure hog.two_held_100000)" "$(figure hog.two_100000)")" ">= 1"
    row "run to 100000 under Wayland vs under X (in process)" \
        "$(duration "$(figure wayland.ours_100000)"e6)" \
        "$(duration "$(figure wayland.x_ours_100000)"e6)" \
        "$(ratio "$(figure wayland.ours_100000)" "$(figure wayland.x_ours_100000)")" "<= 1.5"
    row "run to 10000 under Wayland vs straight port there" \
        "$(duration "$(figure wayland.ours_10000)"e6)" \
        "$(duration "$(figure wayland.port_10000)"e6)" \
        "$(ratio "$(figure wayland.port_10000)" "$(figure wayland.ours_10000)")" ">= 20"
    row "run to 100000 with a screen reader's listener vs none" \
        "$(duration "$(figure a11y.heard_100000)"e6)" \
        "$(duration "$(figure a11y.quiet_100000)"e6)" \
        "$(ratio "$(figure a11y.heard_100000)" "$(figure a11y.quiet_100000)")" "<= 1.2"
    search_row IsPerfect /10000 "is_perfect(10^4) vs plain loop" 12
    search_row IsPerfect /1000000 "is_perfect(10^6) vs plain loop" 12
    search_row IsPerfect /2147483647 "is_perfect(2^31-1) vs plain loop" 12
    search_row Scan10000 "" "scan of 1..10000 vs plain loop" 10
    multi_core_row IsPerfect pool /2147483647 "multi-core: is_perfect(2^31-1) vs one thread" ">= 1.8"
    multi_core_row IsPerfect pool /1000000 "multi-core: is_perfect(10^6) vs one thread" ""
    multi_core_row IsPerfect vector /10000 "multi-core: is_perfect(10^4) vs one thread" "within 5%"
    multi_core_row Scan10000 vector "" "multi-core: scan of 1..10000 vs one thread" "within 5%"
    look_ahead_row Run "look-ahead: run to 100000, null window, vs one thread"
    look_ahead_row RunBusyYield "  same, each yield 3 us of arithmetic"
    window_rows apart "X on another core"
    window_rows together "X on the same core"
    row "start-up to first painted window vs QWidget" "$(duration "$(figure startup.program_ms)"e6)" \
        "$(duration "$(figure startup.bare_ms)"e6)" \
        "$(ratio "$(figure startup.program_ms)" "$(figure startup.bare_ms)")" "<= 1.5"
    row "  same, QWidget showing one QLabel" "$(duration "$(figure startup.program_ms)"e6)" \
        "$(duration "$(figure startup.label_ms)"e6)" \
        "$(ratio "$(figure startup.program_ms)" "$(figure startup.label_ms)")" ""
    row "peak RSS after a run to 10000 vs QWidget" "$(($(figure memory.program_kib) / 1024)) MiB" \
        "$(($(figure memory.bare_kib) / 1024)) MiB" \
        "$(ratio "$(figure memory.program_kib)" "$(figure memory.bare_kib)")" "<= 1.5"
    row "idle 5 s after that run, clock ticks" "$(figure idle.ticks_after_run)" "" "" "0"
    row "error box shown, 1 MiB limit text vs 3 characters" \
        "$(duration "$(figure box.mebibyte_ms)"e6)" "$(duration "$(figure box.short_ms)"e6)" \
        "$(ratio "$(figure box.mebibyte_ms)" "$(figure box.short_ms)")" "< 1 s"
    row "heap after 100 such boxes vs after 10" "$(($(figure box.heap_100_kib) / 1024)) MiB" \
        "$(($(figure box.heap_10_kib) / 1024)) MiB" \
        "$(ratio "$(figure box.heap_100_kib)" "$(figure box.heap_10_kib)")" "1.00"
    # The second paste is the first to replace a mebibyte, which the one level of undo keeps.
    row "heap after 30 pastes of 1 MiB vs after 2" "$(($(figure paste.edit_heap_30_kib) / 1024)) MiB" \
        "$(($(figure paste.edit_heap_2_kib) / 1024)) MiB" \
        "$(ratio "$(figure paste.edit_heap_30_kib)" "$(figure paste.edit_heap_2_kib)")" "1.00"
    row "  same into the results list" \
        "$(($(figure paste.memo_heap_30_kib) / 1024)) MiB" \
        "$(($(figure paste.memo_heap_2_kib) / 1024)) MiB" \
        "$(ratio "$(figure paste.memo_heap_30_kib)" "$(figure paste.memo_heap_2_kib)")" "1.00"
    row "idle 5 s, 16 MiB in the focused limit box vs empty" \
        "$(duration "$(figure long.idle_us_16mib)"e3)" "$(duration "$(figure long.idle_us_0mib)"e3)" \
        "$(ratio "$(figure long.idle_us_16mib)" "$(figure long.idle_us_0mib)")" ""
    row "  same in clock ticks (the caret blinking)" "$(figure long.idle_ticks_16mib)" \
        "$(figure long.idle_ticks_0mib)" "" "0"
    local action label
    for action in type select_all delete undo type_start delete_start word_right word_left home \
        end double_click paste type_pasted paste_after_zw type_after_zw left_after_zw \
        right_after_zw word_right_after_zw paste_letters word_right_letters word_left_letters; do
        case $action in
        type) label="a digit typed at the end" ;;
        select_all) label="Ctrl+A" ;;
        delete) label="Delete, all selected" ;;
        undo) label="Ctrl+Z, all back" ;;
        type_start) label="a digit typed at the start" ;;
        delete_start) label="Delete at the start" ;;
        word_right) label="Ctrl+Right over it all" ;;
        word_left) label="Ctrl+Left over it all" ;;
        home) label="Home" ;;
        end) label="End" ;;
        double_click) label="a double click, it all one word" ;;
        paste) label="Ctrl+V of 16 MiB over it all" ;;
        type_pasted) label="a digit typed just after" ;;
        paste_after_zw) label="the paste, 10^6 U+200B held before" ;;
        type_after_zw) label="  then a digit typed" ;;
        left_after_zw) label="  then Left" ;;
        right_after_zw) label="  then Right" ;;
        word_right_after_zw) label="  then Ctrl+Right from the start" ;;
        paste_letters) label="Ctrl+V of 16 MiB of letters é" ;;
        word_right_letters) label="  then Ctrl+Right over them" ;;
        word_left_letters) label="  then Ctrl+Left back" ;;
        esac
        row "key in a 16 MiB limit box: $label" \
            "$(duration "$(figure "long.${action}_ms_16mib")"e6)" "" "" "<= 100 ms"
    done
}

if [ "${1-}" = --accessibility ]; then
    accessibility_rounds
    exit 0
fi

load=$(cut -d' ' -f1 /proc/loadavg)
measure_search
measure_end_to_end
measure_cores
measure_hog
measure_wayland
measure_accessibility
measure_window
measure_startup
measure_memory
measure_error_box
measure_paste
measure_long_limit
print_table
