# Shared helpers for the real-terminal tests: the calculator runs in a pane of a private tmux
# server (its own socket directory, no configuration), the tests type keys into the pane and
# wait, with a timeout, until the pane shows what they expect.
#
# A test script sources this file with the calculator's binary as its first argument.

set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/rpncalc" >&2
    exit 2
fi
BIN=$(realpath "$1")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rpncalc-tmux.XXXXXX")
export TMUX_TMPDIR="$WORK"
unset TMUX NO_COLOR ESCDELAY LC_ALL LC_CTYPE
export HOME="$WORK/home"
export XDG_STATE_HOME="$WORK/state"
mkdir -p "$HOME"
# Single quotes: unquoted, $$ would be the shell's process id.
STATE_FILE="$XDG_STATE_HOME/rpncalc/"'calc.$$$'

SESSION=calc
TIMEOUT_SECONDS=${TIMEOUT_SECONDS:-10}
POLL_SECONDS=0.05

# Every start gets a server of its own: a new session on the socket of a server that is still
# shutting down fails with "server exited unexpectedly".
SERVER_NUMBER=0
tmux_() { tmux -L "rpncalc-test-$SERVER_NUMBER" -f /dev/null "$@"; }
new_server() {
    tmux_ kill-server 2>/dev/null
    SERVER_NUMBER=$((SERVER_NUMBER + 1))
}

cleanup() {
    tmux_ kill-server 2>/dev/null
    # A calculator that outlived its terminal (a failed test) must not stay behind.
    local pid
    pid=$(cat "$WORK/pid" 2>/dev/null)
    [ -n "$pid" ] && [ "$(ps -o comm= -p "$pid")" = rpncalc ] && kill -KILL "$pid"
    rm -rf "$WORK"
}
trap cleanup EXIT

capture() { tmux_ capture-pane -p -t "$SESSION"; }
# The pane with its attributes as escape sequences.
capture_colours() { tmux_ capture-pane -p -e -t "$SESSION"; }

fail() {
    echo "FAIL: $*" >&2
    echo "--- the pane shows:" >&2
    capture >&2 2>/dev/null
    exit 1
}

# Line n (1-based) of the pane.
pane_line() { capture | sed -n "$1p"; }

# Runs the calculator in a fresh server: start_calculator [VAR=value ...] [-- argument ...].
# The pane first prints a marker line, so that a test can tell that the terminal's contents
# came back after the calculator, and another after it, where the shell goes on. The
# calculator's process id goes to $WORK/pid, its exit status to $WORK/status ("exit=N"); the
# pane stays after the calculator has ended. All that the pane is sent goes to $WORK/output.
# The pane's size is $SIZE (default 80x25); the calculator's TERM is tmux-256color and its
# locale C.UTF-8 unless an assignment sets them; IGNORE_HANGUP=1 starts it with SIGHUP
# ignored, as nohup does.
start_calculator() {
    local assignments=() arguments=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        assignments+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    arguments=("$@")
    new_server
    rm -f "$WORK/pid" "$WORK/status"
    : >"$WORK/output"
    cat >"$WORK/run.sh" <<'EOF'
work=$1
ignore_hangup=$2
shift 2
echo "rpncalc-test: the shell's screen"
IGNORE_HANGUP=$ignore_hangup sh -c '
    echo $$ > "$0/pid"
    [ "$IGNORE_HANGUP" = 1 ] && trap "" HUP
    exec env "$@"' "$work" "$@"
status=$?
echo "rpncalc-test: the shell after the calculator"
echo "exit=$status" > "$work/status"
# Stay, so that the pane keeps showing what the calculator left.
exec sleep 3600
EOF
    local size=${SIZE:-80x25}
    tmux_ new-session -d -s "$SESSION" -x "${size%x*}" -y "${size#*x}" \
        sh "$WORK/run.sh" "$WORK" "${IGNORE_HANGUP:-0}" TERM=tmux-256color LANG=C.UTF-8 \
        "${assignments[@]}" "$BIN" "${arguments[@]}" \; \
        pipe-pane -t "$SESSION" "cat >> '$WORK/output'" \; \
        set-hook -g alert-bell "run-shell 'echo bell >> $WORK/bells'" ||
        fail "tmux could not start"
    : >"$WORK/bells"
}

# Starts an interactive bash in a fresh server, for job control (Ctrl-Z, fg); a test then types
# the command line that runs the calculator and writes its status to $WORK/status.
start_shell() {
    new_server
    rm -f "$WORK/status"
    tmux_ new-session -d -s "$SESSION" -x 80 -y 25 \
        env TERM=tmux-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i ||
        fail "tmux could not start"
    : >"$WORK/bells"
}

# Polls until the command succeeds; fails with the message after the timeout.
wait_until() {
    local message=$1
    shift
    local deadline=$((SECONDS + TIMEOUT_SECONDS))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && fail "timed out waiting for $message"
        sleep $POLL_SECONDS
    done
}

pane_contains() { capture | grep -qF -- "$1"; }
pane_lacks() { ! capture | grep -qF -- "$1"; }

# Waits until the pane shows the text.
wait_for_text() { wait_until "\"$1\" on the screen" pane_contains "$1"; }
# Waits until the pane no longer shows the text.
wait_for_no_text() { wait_until "\"$1\" to go from the screen" pane_lacks "$1"; }

# Waits until the calculator is ready for keys: its frame and title drawn.
wait_for_calculator() { wait_for_text "  RPN  SCIENTIFIC CALCULATOR  "; }

send_keys() { tmux_ send-keys -t "$SESSION" "$@"; }

bell_count() { wc -l <"$WORK/bells"; }
bells_reached() { [ "$(bell_count)" -ge "$1" ]; }
wait_for_bells() { wait_until "$1 bell(s)" bells_reached "$1"; }

status_written() { [ -s "$WORK/status" ]; }
# Waits until the calculator has ended and checks its exit status.
expect_exit_status() {
    wait_until "the calculator to end" status_written
    local status
    status=$(cat "$WORK/status")
    [ "$status" = "exit=$1" ] || fail "the calculator ended with $status, not exit=$1"
}
expect_exit_status_0() { expect_exit_status 0; }

calculator_pid() { cat "$WORK/pid"; }

# Ctrl-Z and fg from a shell: the calculator, started with the environment words given, gets
# a 5, is suspended until the command named first says the pane is as it should be while the
# job is stopped, is resumed and must come back whole, and ends with Esc and status 0. It is
# the job's only process, so the shell reports it stopped only once it has stopped.
suspend_and_resume() {
    local check_while_stopped=$1
    shift
    start_shell
    wait_for_text '$'
    send_keys "$* '$BIN'" Enter
    wait_for_calculator
    send_keys 5
    wait_for_text "X: │5 "
    send_keys C-z
    "$check_while_stopped"
    send_keys "fg; echo exit=\$? > '$WORK/status'" Enter
    wait_for_calculator
    wait_for_text "X: │5 "
    wait_for_text "R9: 0.000000000"
    send_keys Escape
    expect_exit_status_0
}
# The process has ended (a zombie that its new parent has not reaped yet counts as ended).
process_gone() {
    ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" | cut -c1)" = Z ]
}

# After the calculator has ended, the terminal's modes are the shell's again: text pasted into
# the pane comes without the bracketed-paste markers (the tty echoes them as ^[[200~), and the
# last cursor shape that the pane was sent is the terminal's own (DECSCUSR 0), not an underline
# nor terminfo's reset (Se), which is a steady block whatever the user had.
last_cursor_shape() { LC_ALL=C grep -ao $'\e\\[[0-9]* q' "$WORK/output" | tail -n 1 | cat -v; }
cursor_shape_reset() { [ "$(last_cursor_shape)" = "^[[0 q" ]; }
expect_terminal_modes_reset() {
    tmux_ set-buffer -b probe "rpncalc-test: pasted"
    tmux_ paste-buffer -p -d -b probe -t "$SESSION"
    wait_for_text "rpncalc-test: pasted"
    pane_lacks "[200~" || fail "bracketed paste stayed on after the calculator ended"
    wait_until "the cursor's shape to be reset" cursor_shape_reset
}

# After the calculator has ended: the shell's screen is back and the calculator's is gone.
expect_terminal_restored() {
    wait_for_text "rpncalc-test: the shell's screen"
    pane_lacks "SCIENTIFIC CALCULATOR" || fail "the calculator's screen stayed after it ended"
}

expect_state_file() {
    [ -f "$STATE_FILE" ] || fail "no state file at $STATE_FILE"
    local size
    size=$(wc -c <"$STATE_FILE")
    [ "$size" -eq 132 ] || fail "the state file has $size bytes, not 132"
}

# The state file's bytes from an offset, as two-digit hex numbers: state_bytes OFFSET COUNT
# [FILE]. Offsets: 0 X, 8 Y, 16 Z, 24 T (doubles), 112 the last command (16 bits).
state_bytes() {
    od -A n -t x1 -j "$1" -N "$2" "${3:-$STATE_FILE}" 2>/dev/null | xargs
}
state_bytes_are() { [ "$(state_bytes "$1" "$2" "${4:-$STATE_FILE}")" = "$3" ]; }
# Doubles as the state file holds them, little-endian.
double_7="00 00 00 00 00 00 1c 40"
double_42="00 00 00 00 00 00 45 40"
# The command code of EXIT, which the exit routine's save leaves in the file.
exit_command_code="24 00"

# An SGR escape sequence that sets a colour: 30-38 and 90-97 foreground, 40-48 and 100-107
# background (39 and 49, the defaults, are not colours).
colour_sequence='\[([0-9]*;)*(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9]*)*m'
# One that sets the background to blue, the colour scheme's window background.
blue_background_sequence='\[([0-9]*;)*44(;[0-9]*)*m'
