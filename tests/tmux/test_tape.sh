# The full screen's tape: each command's line is on the tape as soon as its result is on the
# screen, before the next key; the key that clears an error has its own line; the tape replays
# to the state file that the screen saved; a kill -9 leaves whole lines; the tape on standard
# output only when that is not the screen's terminal.
. "$(dirname "$0")/lib.sh"

tape="$WORK/screen.tape"
# The tape's lines of keys, without the header.
tape_keys() { grep -v '^#' "$tape" | sed 's/ *#.*//'; }
tape_has_keys() { [ "$(tape_keys | paste -sd ' ')" = "$1" ]; }

start_calculator -- --tape "$tape"
wait_for_calculator
cp "$STATE_FILE" "$WORK/start.calc" 2>/dev/null || : >"$WORK/start.calc"
send_keys 2 Enter 3 +
wait_until "the lines of 2 Enter 3 +" tape_has_keys '2<Enter> 3+'
send_keys 1 2 BSpace 4 '*' f 2
wait_until "the line of a correction and FIX" tape_has_keys '2<Enter> 3+ 12<BS>4* f2'
send_keys 0 /
wait_for_text "DIV BY ZERO"
# The failed command's line is there while its message waits for a key.
wait_until "the line of the failed command" tape_has_keys '2<Enter> 3+ 12<BS>4* f2 0/'
grep -q '^0/  *# DIV BY ZERO, undone$' "$tape" || fail "the failed line: $(tail -n 1 "$tape")"
send_keys q
wait_until "the line of the key that cleared it" tape_has_keys '2<Enter> 3+ 12<BS>4* f2 0/ q'
send_keys '[' + 3 ']' 3 Escape
expect_exit_status_0
tape_has_keys '2<Enter> 3+ 12<BS>4* f2 0/ q [+3 ]3 <Esc>' || fail "the tape: $(cat "$tape")"

# Typed by the run without a screen from the start state, the tape reaches the saved state.
cp "$WORK/start.calc" "$WORK/replay.calc"
"$BIN" --state "$WORK/replay.calc" --save --go-on -k - <"$tape" >/dev/null 2>&1
cmp -s "$WORK/replay.calc" "$STATE_FILE" || fail "the replayed state differs from the screen's"

# kill -9 with a number under way: every line whole, none for it.
start_calculator -- --tape "$WORK/killed.tape"
wait_for_calculator
send_keys 7 Enter 5
wait_until "the line of 7 Enter" grep -q '^7<Enter>' "$WORK/killed.tape"
kill -KILL "$(calculator_pid)"
wait_until "the calculator to be killed" status_written
[ "$(tail -c 1 "$WORK/killed.tape" | od -An -c | tr -d ' ')" = '\n' ] || fail "a torn line"
[ "$(grep -vc '^#' "$WORK/killed.tape")" = 1 ] || fail "the killed tape: $(cat "$WORK/killed.tape")"

# --tape - on the screen's own terminal is a usage error; redirected, the tape goes there.
start_calculator -- --tape -
expect_exit_status 2
wait_for_text "--tape - writes to standard output, which is the full screen's terminal"
start_shell
send_keys "$BIN --no-state --tape - >'$WORK/redirected.tape'; echo exit=\$? >'$WORK/status'" Enter
wait_for_calculator
send_keys 4 Enter Escape
expect_exit_status_0
grep -q '^4<Enter> *# 4.000000000$' "$WORK/redirected.tape" ||
    fail "the tape on redirected output: $(cat "$WORK/redirected.tape")"

# A tape on a terminal that is closed during the run: the calculator goes on, saves its state
# and says at the end how many lines were lost.
# The terminal is a pane of a server of its own, which the calculator's start leaves alone.
tape_server() { tmux -L rpncalc-tape-terminal -f /dev/null "$@"; }
trap 'tape_server kill-server 2>/dev/null; cleanup' EXIT
tape_server new-session -d -s tape-terminal -x 80 -y 25 "sleep 3600" || fail "tmux could not start"
tape_terminal=$(tape_server display-message -p -t tape-terminal '#{pane_tty}')
start_calculator -- --tape "$tape_terminal"
wait_for_calculator
send_keys 6 Enter
wait_for_text "Y:  6.000000000"
tape_server kill-server
send_keys 7 '*' Escape
expect_exit_status 1
grep -q "the tape '$tape_terminal' lost [0-9]* line" "$WORK/output" ||
    fail "no line for the lines lost on a closed terminal"
state_bytes_are 0 8 "$double_42" || fail "the closed tape's run did not keep its state"

exit 0
