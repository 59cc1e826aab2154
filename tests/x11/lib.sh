# Shared helpers for the tests in real terminal emulators: a private virtual X display (Xvfb),
# the calculator in xterm, rxvt-unicode or st on it, keys sent as X key events from the virtual
# keyboard (xdotool, through XTEST, as a user's keyboard sends them), the X selection set with
# xclip, bells counted from the X server's bell events (xkbevd) or, for st, which rings no X
# bell by default, from the BEL bytes in its record of the program's output.
#
# A test script sources this file with the calculator's binary as its first argument. Without
# the X programs or a display the script prints one line that says why and exits with 77,
# which CTest reports as skipped.

set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/rpncalc" >&2
    exit 2
fi
BIN=$(realpath "$1")
SKIPPED=77

skip() {
    echo "SKIP: $* (.ci/packages.sh x11 installs what these tests need)"
    exit $SKIPPED
}

for program in Xvfb xdotool xkbevd xclip xset xmodmap; do
    command -v $program >/dev/null || skip "$program is not installed"
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rpncalc-x11.XXXXXX")
unset NO_COLOR ESCDELAY LC_ALL LC_CTYPE TMUX
export LANG=C.UTF-8
export HOME="$WORK/home"
export XDG_STATE_HOME="$WORK/state"
mkdir -p "$HOME"

TIMEOUT_SECONDS=${TIMEOUT_SECONDS:-10}
POLL_SECONDS=0.02

# The processes that this test started, ended by their ids at the end.
started_pids=()
cleanup() {
    local pid
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../failures.sh"

# Polls until the command succeeds; returns 1 after the timeout.
wait_until() {
    local deadline=$((SECONDS + TIMEOUT_SECONDS))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep $POLL_SECONDS
    done
}

# Xvfb picks a free display number itself and writes it to the file descriptor it is given.
start_x_server() {
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$WORK/display" \
        >"$WORK/xvfb.log" 2>&1 &
    started_pids+=($!)
    wait_until grep -q '[0-9]' "$WORK/display" || skip "Xvfb could not start a display"
    export DISPLAY=":$(head -1 "$WORK/display")"
    # xkbevd rings a bell of its own once it listens: the bells after that one are counted.
    : >"$WORK/bells"
    echo "Bell() shell \"echo bell >> '$WORK/bells'\"" >"$WORK/xkbevd.cf"
    xkbevd -cfg "$WORK/xkbevd.cf" >"$WORK/xkbevd.log" 2>&1 &
    started_pids+=($!)
    wait_until [ -s "$WORK/bells" ] || skip "xkbevd does not report bells"
    : >"$WORK/bells"
}

# Keycodes of the numeric keypad's digits and point, whatever the state of NumLock: by keysym,
# xdotool would press NumLock itself to reach the digit.
declare -A keypad_keycodes
read_keypad_keycodes() {
    local keycode keysym
    while read -r keycode keysym; do
        keypad_keycodes[$keysym]=$keycode
    done < <(xmodmap -pke | awk '$4 ~ /^KP_/ && $5 ~ /^KP_([0-9]|Decimal)$/ && $4 != $5 { print $2, $5 }')
}

# Sets NumLock on or off.
set_numlock() {
    xset q | grep -q "Num Lock: *$1" || xdotool key Num_Lock
    xset q | grep -q "Num Lock: *$1" || fail "NumLock did not go $1"
}

# Starts TERMINAL (xterm, urxvt or st) with the resources given after it, running the
# calculator with a state file of its own, $WORK/state.calc, and puts the keyboard focus on its
# window; waits until the calculator waits for a key. The terminal's process id goes to
# $terminal_pid, the calculator's to $calculator_pid, the window's to $window.
start_terminal() {
    local terminal=$1
    shift
    rm -f "$WORK/state.calc" "$WORK/pid" "$WORK/output"
    local command=(sh -c 'echo $$ > "$0/pid"; exec "$1" --state "$0/state.calc"' "$WORK" "$BIN")
    local launch
    case $terminal in
    # Every bell rings: xterm's default drops those within 200 ms of the last.
    xterm) launch=(xterm -geometry 80x25 -xrm 'XTerm*bellSuppressTime: 0') ;;
    urxvt) launch=(urxvt -geometry 80x25) ;;
    st) launch=(st -g 80x25 -o "$WORK/output") ;;
    esac
    "${launch[@]}" "$@" -e "${command[@]}" >>"$WORK/terminal.log" 2>&1 &
    terminal_pid=$!
    started_pids+=($terminal_pid)
    window=$(timeout "$TIMEOUT_SECONDS" xdotool search --sync --onlyvisible --pid $terminal_pid | tail -1)
    [ -n "$window" ] || {
        fail "$terminal showed no window"
        return 1
    }
    xdotool windowfocus --sync "$window"
    wait_until [ -s "$WORK/pid" ] || fail "$terminal did not start the calculator"
    calculator_pid=$(cat "$WORK/pid")
    wait_until waits_for_a_key || {
        fail "the calculator in $terminal never waited for a key"
        return 1
    }
}

# The calculator sleeps in poll() only when it waits for a key.
waits_for_a_key() { grep -q poll "/proc/$calculator_pid/wchan" 2>/dev/null; }

# Writes bytes to the calculator's terminal, as the program's output: the terminal acts on them.
write_to_terminal() { printf "$1" >"$(readlink "/proc/$calculator_pid/fd/0")"; }

# The bells so far: X bell events, or for st, the BEL bytes of the program's output.
bell_count() {
    if [ -e "$WORK/output" ]; then
        tr -cd '\a' <"$WORK/output" | wc -c
    else
        wc -l <"$WORK/bells"
    fi
}
bells_reached() { [ "$(bell_count)" -ge "$1" ]; }

calculator_gone() { ! kill -0 "$calculator_pid" 2>/dev/null; }
terminal_gone() { ! kill -0 "$terminal_pid" 2>/dev/null; }

# Ends the calculator with Esc and waits until it and its terminal are gone.
end_calculator() {
    xdotool key Escape
    wait_until calculator_gone || fail "Esc did not end the calculator"
    wait_until terminal_gone || kill "$terminal_pid" 2>/dev/null
}

# X as the saved state holds it, in its shortest exact text.
saved_x() { "$BIN" --state "$WORK/state.calc" -k '' --print x --exact 2>&1; }
