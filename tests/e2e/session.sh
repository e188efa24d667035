# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the end-to-end tests: a throwaway X session with a window manager, the quiz started
# in it with empty home and runtime folders, and ways to drive and read its window.
# Source it; it stops only the processes it started.

set -eu

work=$(mktemp -d "${TMPDIR:-/tmp}/lexitab-e2e.XXXXXX")
started_pids=""

fail() {
    echo "FAIL: $*" >&2
    for log in xvfb.log wm.log program.err; do
        [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
    done
    exit 1
}

stop_session() {
    for pid in $started_pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $started_pids; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_session EXIT

# Starts Xvfb on a free display. A test may ask for another desktop before: x_screen, the X screen
# as WxHxD (default 1280x1024x24), and x_monitors, the monitors it is split into, "WxH+X+Y" each
# (default: one monitor, the whole screen).
start_x_server() {
    # Two servers started at once, by tests running side by side, can both pick the same number,
    # and one of them then ends: that one is started again, and picks another.
    for attempt in 1 2 3; do
        try_x_server && { split_into_monitors; return 0; }
        echo "Xvfb ended at start (attempt $attempt)" >>"$work/xvfb.log"
    done
    fail "Xvfb did not start"
}

# try_x_server: fails if the server ends before it answers.
try_x_server() {
    rm -f "$work/displayfd"
    mkfifo "$work/displayfd"
    # -noreset: by default the server resets when its last client leaves, refusing connections
    # for a moment, which the probe below would cause.
    Xvfb -displayfd 3 -screen 0 "${x_screen:-1280x1024x24}" -nolisten tcp -noreset 3>"$work/displayfd" \
        2>>"$work/xvfb.log" &
    xvfb_pid=$!
    started_pids="$started_pids $xvfb_pid"
    read -r number <"$work/displayfd" || return 1
    export DISPLAY=":$number"
    # Only a server of our own that answers will do.
    for _ in $(seq 100); do
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        xprop -root >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "Xvfb does not answer on $DISPLAY"
}

# Xvfb cannot place several screens side by side (under Xinerama they all start at 0,0), so
# monitors are RandR monitors on one screen, as Qt and the window managers see a desktop of
# several outputs. The first takes the screen's output, which ends the monitor RandR made for
# it, and is the primary one.
split_into_monitors() {
    [ -n "${x_monitors:-}" ] || return 0
    command -v xrandr >/dev/null || fail "xrandr is needed to split the screen into monitors (Debian: x11-xserver-utils)"
    output=$(xrandr | awk '$2 == "connected" { print $1; exit }')
    monitor_number=0
    for monitor in $x_monitors; do
        [[ $monitor =~ ^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$ ]] || fail "monitor \"$monitor\" is not WxH+X+Y"
        read -r mw mh mx my < <(echo "$monitor" | tr 'x+' '  ')
        # xrandr wants each monitor's size in millimetres too: that of 96 dpi.
        xrandr --setmonitor "e2e-$monitor_number" "$mw/$((mw * 254 / 960))x$mh/$((mh * 254 / 960))+$mx+$my" \
            "$([ "$monitor_number" = 0 ] && echo "$output" || echo none)" >/dev/null \
            || fail "cannot make the monitor $monitor"
        monitor_number=$((monitor_number + 1))
    done
}

# The window manager the tests run under: openbox unless LEXITAB_E2E_WM names another of those
# the frame was tried with (icewm, xfwm4, metacity, fluxbox).
e2e_wm=${LEXITAB_E2E_WM:-openbox}

# Starts Xvfb and the window manager on it, with an empty home of its own so that its defaults
# apply (openbox writes a log there, fluxbox its default settings).
start_x() {
    start_x_server
    mkdir -p "$work/wm-home"
    wm_command=("$e2e_wm")
    case $e2e_wm in
    openbox | icewm | metacity | fluxbox) ;;
    xfwm4)
        # xfwm4 reads its settings over D-Bus and stops without a session bus: it gets a bus
        # of its own, stopped with the session (dbus-run-session would leave it running).
        # NO_AT_BRIDGE keeps GTK from starting an accessibility bus next to it.
        mkfifo "$work/bus"
        HOME="$work/wm-home" dbus-daemon --session --nofork --print-address 3 3>"$work/bus" &
        started_pids="$started_pids $!"
        read -r bus <"$work/bus" || fail "no D-Bus session bus for xfwm4"
        wm_command=(env DBUS_SESSION_BUS_ADDRESS="$bus" NO_AT_BRIDGE=1 xfwm4 --compositor=off) ;;
    *) fail "unknown window manager $e2e_wm" ;;
    esac
    HOME="$work/wm-home" "${wm_command[@]}" >"$work/wm.log" 2>&1 &
    started_pids="$started_pids $!"
    # The window manager is ready once it has announced itself on the root window; all five
    # do so before they manage the first window. The waits here are generous: a loaded machine
    # or a sanitizer build can be many times slower.
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    fail "$e2e_wm did not start"
}

# Empty folders for everything the program could write to.
make_empty_home() {
    home="$work/home"
    mkdir -p "$home" "$work/run" "$work/xdg/config" "$work/xdg/cache" "$work/xdg/data" \
        "$work/xdg/state" "$work/tmp"
    chmod 700 "$work/run"
}

# start_program <executable> [env-command...]: runs it with the empty folders; sets program_pid.
start_program() {
    executable=$1
    shift
    make_empty_home
    # Emptied before the program starts: the redirections below happen in the background, some
    # time after this returns, and a caller that reads the logs at once must not find the last
    # program's there.
    : >"$work/program.out"
    : >"$work/program.err"
    env HOME="$home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/xdg/config" \
        XDG_CACHE_HOME="$work/xdg/cache" XDG_DATA_HOME="$work/xdg/data" \
        XDG_STATE_HOME="$work/xdg/state" TMPDIR="$work/tmp" "$@" "$executable" \
        >"$work/program.out" 2>"$work/program.err" &
    program_pid=$!
    started_pids="$started_pids $program_pid"
}

# Lists every file or folder the program left in the folders it was given.
left_files() {
    find "$home" "$work/run" "$work/tmp" "$work/xdg/config" "$work/xdg/cache" "$work/xdg/data" \
        "$work/xdg/state" -mindepth 1
}

# find_window [title [seconds]]: waits up to so many seconds (default 30) for the program's window
# titled so (default: the quiz's) and sets window to its id.
find_window() {
    title=${1:-Lexitab}
    window=""
    for _ in $(seq $((${2:-30} * 20))); do
        window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing its window: $(cat "$work/program.err")"
        sleep 0.05
    done
    fail "no window titled $title appeared within ${2:-30} s"
}

# frame_extents: sets left right top bottom, the widths of the frame the window manager added.
frame_extents() {
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
}

# wait_program_exit: waits up to 30 s and sets exit_code.
wait_program_exit() {
    for _ in $(seq 600); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            exit_code=0
            wait "$program_pid" || exit_code=$?
            started_pids=$(echo "$started_pids" | sed "s/ $program_pid\b//")
            return 0
        fi
        sleep 0.05
    done
    fail "the program did not end"
}

# show_quiz <executable>: starts it in the X session and waits for its window, whose client area
# must be the quiz's 540x449; sets the client geometry and the frame extents.
show_quiz() {
    start_program "$1"
    find_window
    client_geometry
    [ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "client area is ${cw}x$ch, not 540x449"
    frame_extents
}

# drag_corner <xdotool moves...>: presses the button on the frame's bottom-right corner, makes
# the moves, lets go and reads the client geometry again. Window managers start a resize only
# once the pointer has moved with the button held, hence a first small move.
drag_corner() {
    xdotool mousemove $((cx + cw + right - 1)) $((cy + ch + bottom - 1)) mousedown 1 sleep 0.1 \
        mousemove_relative 20 20 sleep 0.1 "$@" sleep 0.1 mouseup 1
    sleep 0.5
    client_geometry
}

# close_quiz: closes the window as the window manager's close button does; the program must end
# with exit code 0.
close_quiz() {
    wmctrl -i -c "$window"
    wait_program_exit
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after closing"
}

# client_geometry: sets cx cy (client area on the screen) and cw ch (its size).
client_geometry() {
    eval "$(xwininfo -id "$window" | awk '
        /Absolute upper-left X/ { print "cx=" $NF }
        /Absolute upper-left Y/ { print "cy=" $NF }
        /Width:/ { print "cw=" $NF }
        /Height:/ { print "ch=" $NF }')"
}

# The window in its present state as an image file; waits until two shots agree, so the image
# shows a finished paint.
screenshot() {
    out=$1
    import -window "$window" "$work/shot-a.png"
    for _ in $(seq 40); do
        sleep 0.05
        import -window "$window" "$out"
        if [ "$(compare -metric AE "$work/shot-a.png" "$out" null: 2>&1)" = "0" ]; then
            return 0
        fi
        cp "$out" "$work/shot-a.png"
    done
    fail "the window kept changing"
}

# A point inside the quiz's grade box, in logical pixels, and the box's purple, there from the
# first frame on.
grade_point="300 410"
grade_purple="#C850EB"

# wait_painted [scale]: waits up to a minute for the quiz's first frame, told by its purple grade
# box at its place (at so many device pixels per logical one, default 1). A window can be mapped
# well before it is painted (long, under emulation), and an unpainted window holds still as well
# as a painted one, so a steady screenshot alone does not show that the frame is there.
wait_painted() {
    local x y deadline
    read -r x y <<<"$grade_point"
    deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        import -window "$window" "$work/painted.png" 2>/dev/null \
            && [ "$(pixel "$work/painted.png" $((x * ${1:-1})) $((y * ${1:-1})))" = "$grade_purple" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before painting its window: $(cat "$work/program.err")"
        sleep 0.05
    done
    fail "the window was not painted within a minute"
}

# pixel <image> <x> <y>: the colour there as #RRGGBB.
pixel() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: | sed 's/^/#/' | cut -c1-7
}

# colours <image> <w>x<h>+<x>+<y>: how many different colours the area holds.
colours() {
    convert "$1" -crop "$2" +repage -format '%k' info:
}

# Slots by page, in the cells top-left, top-right, bottom-left, bottom-right.
slot_cells="1 4 2 3  8 7 5 6  12 11 9 10  16 15 13 14  17 18 20 19  21 22 23 24  25 26 27 28
    29 30 31 32  33 34 35 36  37 38 39 40"

# slot_rect <k>: sets sx sy, the top-left of slot k in the window's client area.
slot_rect() {
    index=0
    for s in $slot_cells; do
        [ "$s" = "$1" ] && break
        index=$((index + 1))
    done
    page=$((index / 4 + 1))
    cell=$((index % 4))
    column=$((cell % 2))
    row=$((cell / 2))
    # Page 1 has its own left column: the top slot at 20, the bottom one at 24.
    if [ "$page" = 1 ]; then
        sx=$((column == 1 ? 252 : row == 1 ? 24 : 20))
    else
        sx=$((column == 1 ? 260 : 28))
    fi
    sy=$((row == 1 ? 168 : 8))
    # The pages start 4 px right of and 25 px below the page control's corner at (16, 8).
    sx=$((sx + 16 + 4))
    sy=$((sy + 8 + 25))
}

click_slot() {
    slot_rect "$1"
    xdotool mousemove --window "$window" $((sx + 110)) $((sy + 75)) click 1
}

# check_answered_page <image> <page> <answered slot>: the answered slot keeps its picture, the
# other three of its page are gone.
check_answered_page() {
    for k in $(echo $slot_cells | cut -d' ' -f$((($2 - 1) * 4 + 1))-$(($2 * 4))); do
        slot_rect "$k"
        n=$(colours "$1" "220x150+$sx+$sy")
        if [ "$k" = "$3" ]; then
            [ "$n" -gt 100 ] || fail "page $2: the answered slot $k lost its picture"
        else
            [ "$n" = 1 ] || fail "page $2: slot $k still shows something"
        fi
    done
}

# The answers of one play: right on odd pages, wrong on even ones, so the grade is 2 + 5.
play_answers="3 5 12 14 20 22 28 29 36 38"
play_grade_rights=5

# Answers all ten pages like a pupil: a click on a picture, then the right arrow to the next tab.
play_all_pages() {
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    for k in $play_answers; do
        click_slot "$k"
        [ "$k" = 38 ] || xdotool key Right
    done
}

# play_and_try_frame: with the window found and frame_x, frame_y and the frame's extents set,
# answers all ten pages (the grade box empty until the tenth), checks every page's answer,
# drags the frame's corner and maximises, as a pupil might.
play_and_try_frame() {
    # Grade box: Label2's area in the client, compared before and after the tenth answer.
    grade_box=71x40+288+400
    play_answers_but_last=${play_answers% *}
    last_answer=${play_answers##* }
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    for k in $play_answers_but_last; do
        click_slot "$k"
        xdotool key Right
    done
    screenshot "$work/nine.png"
    [ "$(colours "$work/nine.png" "$grade_box")" = 1 ] || fail "the grade box shows something after nine answers"
    [ "$(pixel "$work/nine.png" $grade_point)" = "$grade_purple" ] || fail "the grade box is not purple"
    click_slot "$last_answer"
    screenshot "$work/ten.png"
    [ "$(colours "$work/ten.png" "$grade_box")" -gt 1 ] || fail "the grade box is empty after ten answers"

    check_answered_page "$work/ten.png" 10 "$last_answer"
    # Every earlier page too, reached with the left arrow.
    for page in 9 8 7 6 5 4 3 2 1; do
        xdotool key Left
        screenshot "$work/page.png"
        check_answered_page "$work/page.png" "$page" "$(echo "$play_answers" | cut -d' ' -f"$page")"
    done

    # Dragging the frame's bottom-right corner does not resize the window.
    # Window managers start a resize only after the pointer has moved with the button held.
    xdotool mousemove $((frame_x + left + 540 + right - 1)) $((frame_y + top + 449 + bottom - 1)) \
        mousedown 1 sleep 0.1 mousemove_relative 20 20 sleep 0.1 mousemove_relative 100 70 sleep 0.1 mouseup 1
    sleep 0.5
    client_geometry
    [ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "dragging the border resized the window to ${cw}x$ch"

    # Maximised, everything keeps its place and the extra area shows the background.
    screenshot "$work/before.png"
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    for _ in $(seq 600); do
        client_geometry
        [ "$cw" -gt 540 ] && break
        sleep 0.05
    done
    [ "$cw" -gt 540 ] && [ "$ch" -gt 449 ] || fail "the window did not maximise"
    screenshot "$work/maximised.png"
    convert "$work/maximised.png" -crop 540x449+0+0 +repage "$work/maximised-corner.png"
    [ "$(compare -metric AE "$work/before.png" "$work/maximised-corner.png" null: 2>&1)" = 0 ] \
        || fail "maximising moved or changed the controls"
    [ "$(pixel "$work/maximised.png" $((cw - 1)) $((ch - 1)))" = "#FEE9FC" ] \
        || fail "the area gained by maximising is not the background colour"
}
