# The calculator on real terminals: keys without a meaning beep and are dropped, Alt+letter is
# not Esc, Ctrl-S does not freeze it, a terminal too small shows a notice, and it copes with
# 80 x 24, no colours, an ASCII locale and being suspended.
. "$(dirname "$0")/lib.sh"

start_calculator
wait_for_calculator

# Cursor and function keys at the entry line: one beep each, nothing typed.
send_keys Up
wait_for_bells 1
send_keys F1
wait_for_bells 2
send_keys PageDown
wait_for_bells 3
pane_contains "X: │0.000000000" || fail "a cursor or function key changed the entry"

# Alt+a arrives as Esc and a, at once: an extended key that beeps, not the end of the program.
send_keys M-a
wait_for_bells 4
send_keys 8
wait_for_text "X: │8 "

# Ctrl-S is a key that beeps, not a stop of the terminal's output.
send_keys C-s
wait_for_bells 5
send_keys 7
wait_for_text "X: │87 "

# Too small: the notice, keys but Esc dropped; big again: the calculator as it was.
tmux_ resize-window -t "$SESSION" -x 60 -y 20
wait_for_text "78 x 23"
pane_lacks "SCIENTIFIC CALCULATOR" || fail "the calculator is drawn on a terminal too small"
send_keys 6
tmux_ resize-window -t "$SESSION" -x 80 -y 25
wait_for_calculator
pane_lacks "78 x 23" || fail "the size notice stayed"
pane_contains "X: │87 " || fail "a key typed while the terminal was too small was taken"
send_keys Escape
expect_exit_status_0

# 80 x 24 is big enough: the whole window, down to its bottom frame on row 23.
SIZE=80x24 start_calculator
wait_for_calculator
wait_for_text "R4: 0.000000000"
[[ "$(pane_line 23)" == *"╚═"* ]] || fail "no bottom frame on row 23 of 80 x 24"
send_keys Escape
expect_exit_status_0

# NO_COLOR: the monochrome scheme without a single colour sequence.
start_calculator NO_COLOR=1
wait_for_calculator
capture_colours | grep -qE "$colour_sequence" && fail "colours sent although NO_COLOR is set"
send_keys Escape
expect_exit_status_0

# An ASCII locale: line drawing and ASCII stand-ins, never a byte outside ASCII.
start_calculator LANG=C
wait_for_calculator
pane_contains "x - x2" || fail "no ASCII stand-in for x squared"
[[ "$(pane_line 2)" == "  l  RPN"* ]] || fail "the frame's corner is not line drawing"
capture | LC_ALL=C grep -q '[^ -~]' && fail "bytes outside ASCII in a C locale"
send_keys Escape
expect_exit_status_0

# Ctrl-Z gives the shell back; fg brings the calculator back, fully repainted.
start_shell
wait_for_text '$'
# One job of two processes: the status is written when the calculator ends, not when it stops.
send_keys "sh -c '\"\$0\"; echo exit=\$? > \"\$1\"' '$BIN' '$WORK/status'" Enter
wait_for_calculator
send_keys 5
wait_for_text "X: │5 "
send_keys C-z
wait_for_text "Stopped"
pane_lacks "SCIENTIFIC CALCULATOR" || fail "the calculator stayed on the screen while suspended"
send_keys fg Enter
wait_for_calculator
wait_for_text "X: │5 "
wait_for_text "R9: 0.000000000"
send_keys Escape
expect_exit_status_0
exit 0
