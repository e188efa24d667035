#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/build-and-run in a copy of the script with stand-ins for the install, cmake, the quiz and
# sudo: who it lets install and what it tells the others, and the display the quiz gets under
# sudo. Runs as root only, in a mount namespace of its own with a /run/user of its own, where it
# makes a user's runtime folder and Wayland socket.
[ "$(id -u)" = 0 ] || { echo "SKIP: makes mounts, as root only"; exit 77; }
# Before the temporary folder is made: exec leaves no shell behind to remove it.
if [ "${LEXITAB_TEST_NAMESPACE:-}" != "$$" ]; then
    LEXITAB_TEST_NAMESPACE=$$ exec unshare --mount --propagation private -- bash "$0" "$@"
fi
# shellcheck source=common.sh disable=SC2016 # the stand-ins' code is theirs to expand
. "$(dirname "$0")/common.sh"
mount -t tmpfs -o mode=755 runtime /run/user

# The checkout: the script, an install that reports qt6-wayland missing and notes a real run.
mkdir -p "$work/project/tools"
cp "$project/tools/build-and-run" "$work/project/tools/"
printf '#!/bin/sh\nif [ "${1:-}" = --missing ]; then echo qt6-wayland; exit 1; fi\necho "install-packages as $(id -u)" >>%s\n' \
    "$log" >"$work/project/tools/install-packages"
chmod +x "$work/project/tools/install-packages"
# cmake's build makes a quiz that notes the display it gets.
fake cmake '
echo "cmake $*" >>"$log"
[ "$1" = --build ] || exit 0
mkdir -p build/quiz
printf "#!/bin/sh\necho \"quiz on WAYLAND_DISPLAY=\${WAYLAND_DISPLAY:-} XDG_RUNTIME_DIR=\${XDG_RUNTIME_DIR:-} DISPLAY=\${DISPLAY:-}\" >>%s\n" "$log" >build/quiz/lexitab
chmod +x build/quiz/lexitab'
# Running as the user is not what is tried here.
fake setpriv 'while [ "$1" != -- ]; do shift; done; shift; exec "$@"'

# The user behind sudo: nobody, with a runtime folder as logind makes it.
uid=65534
mkdir -m 700 "/run/user/$uid"
chown "$uid" "/run/user/$uid"
socket() { # <name> <owner>
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "/run/user/$uid/$1"
    chown "$2" "/run/user/$uid/$1"
}

# run <case> <command ...>: build-and-run in the checkout, its output in $work/out, its exit code
# in $status, the calls of the stand-ins in $log.
run() {
    local name=$1
    shift
    rm -rf "$work/project/build"
    : >"$log"
    status=0
    (cd "$work/project" && "$@") >"$work/out" 2>&1 || status=$?
    sed "s/^/$name: /" "$work/out"
}

# Under sudo (SUDO_UID set, WAYLAND_DISPLAY dropped): <case> <sockets: name:owner,...> <DISPLAY or
# -> <the quiz's WAYLAND_DISPLAY, or "none" when nothing may be built>
for case in "one wayland-0:$uid - wayland-0" "foreign wayland-0:0 - none" "none - - none" \
    "x11 - :5 -" "several wayland-0:$uid,wayland-1:$uid - none" "x11-and-wayland wayland-1:$uid :5 wayland-1"; do
    read -r name sockets display wanted <<<"$case"
    rm -f "/run/user/$uid"/wayland-*
    for entry in ${sockets//,/ }; do
        [ "$entry" = - ] || socket "${entry%:*}" "${entry#*:}"
    done
    environment=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY "SUDO_UID=$uid")
    [ "$display" = - ] || environment+=(DISPLAY="$display")
    run "$name" "${environment[@]}" tools/build-and-run
    if [ "$wanted" = none ]; then
        [ "$status" != 0 ] || fail "$name: build-and-run succeeded without a display"
        grep -q '^cmake' "$log" && fail "$name: it built, though the quiz could not start"
        grep -q '^install-packages' "$log" && fail "$name: it installed, though the quiz could not start"
        grep -q 'tools/build-and-run' "$work/out" || fail "$name: it does not say how to run it"
    else
        [ "$status" = 0 ] || fail "$name: exit code $status"
        [ "$wanted" = - ] && wanted=""
        grep -qx "quiz on WAYLAND_DISPLAY=$wanted XDG_RUNTIME_DIR=/run/user/$uid DISPLAY=${display#-}" "$log" \
            || fail "$name: the quiz was not started on WAYLAND_DISPLAY=$wanted: $(grep '^quiz' "$log")"
    fi
done
rm -f "/run/user/$uid"/wayland-*

# As the user, with qt6-wayland missing: <case> <sudo: none; or whether it lets the user in
# without a password (sudo -n), and after asking for one (sudo -v)>. Only sudo decides: a user
# outside the sudo group may have it through another group, and a rule without a password beside
# the sudo group's makes -v ask for one all the same.
fake id 'case $1 in -u) echo 1000 ;; -un) echo pupil ;; -Gn) echo "pupil wheel" ;; *) exec /usr/bin/id "$@" ;; esac'
mkdir "$work/no-sudo"
for tool in sh env dirname find grep tr cat rm mktemp nproc stat getent mkdir chmod printf sed; do
    ln -s "$(command -v "$tool")" "$work/no-sudo/$tool"
done
for case in "sudo-none none" "sudo-password no,yes" "sudo-no-password yes,no" "sudo-refused no,no"; do
    read -r name sudo <<<"$case"
    rm -f "$work/bin/sudo"
    [ "$sudo" = none ] || fake sudo "
        echo \"sudo \$*\" >>\"\$log\"
        case \$1 in
        -n) [ ${sudo%,*} = yes ] || { echo 'sudo: a password is required' >&2; exit 1; } ;;
        -v) [ ${sudo#*,} = yes ] || { echo 'sudo: a password is required' >&2; exit 1; }
            exit 0 ;;
        esac
        [ \"\$1\" != -n ] || shift
        exec \"\$@\""
    # Without sudo, nothing of this machine's may stand in.
    path=$PATH
    [ "$sudo" != none ] || path=$work/bin:$work/no-sudo
    run "$name" env -u SUDO_UID DISPLAY=:5 PATH="$path" tools/build-and-run
    if [ "$sudo" != none ] && [ "$sudo" != no,no ]; then
        [ "$status" = 0 ] || fail "$name: exit code $status"
        grep -qx "sudo $work/project/tools/install-packages" "$log" || fail "$name: the packages were not installed with sudo"
        grep -q '^quiz on' "$log" || fail "$name: the quiz was not started"
    else
        [ "$status" = 1 ] || fail "$name: exit code $status, not 1"
        grep -q "^build-and-run:     apt-get install --no-install-recommends qt6-wayland$" "$work/out" \
            || fail "$name: root is not told the apt-get command"
        grep -q "su -c\|tools/install-packages" "$work/out" && fail "$name: root is told to run a file of the user's checkout"
        grep -q '^cmake\|^install-packages' "$log" && fail "$name: it installed or built"
    fi
done
finish
