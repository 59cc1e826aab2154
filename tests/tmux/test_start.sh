# Start, draw, compute, end and start again: the frame and title in colour, the monochrome
# argument, a computation, Esc ending with status 0 and the shell's screen back, the numbers of
# one run shown by the next, and the user's own cursor shape back after the underline.
. "$(dirname "$0")/lib.sh"

# The colour scheme: title and frame drawn, blue window, red title.
start_calculator
wait_for_calculator
pane_contains "╔" || fail "no double frame"
capture_colours | grep -qE "$blue_background_sequence" || fail "no blue background"

# 2 Enter 3 +: X is 5, LASTx the 3 that was added.
send_keys 2 Enter 3 +
wait_for_text "X: │5.000000000"
pane_contains "LASTx: 3.000000000" || fail "LASTx is not 3 after 2 Enter 3 +"

# 42 Enter, then Esc: the program ends at once, restores the terminal, keeps its state.
send_keys 4 2 Enter
wait_for_text "Y:  42.00000000"
send_keys Escape
expect_exit_status_0
expect_terminal_restored
expect_state_file

# The next run starts with the stack that the first one left: 42 in X and Y, 5 in Z.
start_calculator
wait_for_calculator
wait_for_text "Y:  42.00000000"
pane_contains "Z:  5.000000000" || fail "Z is not the 5 of the previous run"
send_keys Escape
expect_exit_status_0

# The monochrome argument on a colour terminal: no blue anywhere.
start_calculator -- M
wait_for_calculator
capture_colours | grep -qE "$blue_background_sequence" && fail "blue background with M"
send_keys Escape
expect_exit_status_0

# The cursor is an underline while the calculator runs, and after Esc the terminal draws the
# user's own shape again: xterm's and tmux's terminfo reset would give a steady block.
underline_sent() { LC_ALL=C grep -qaF $'\e[3 q' "$WORK/output"; }
for terminal in tmux-256color xterm-256color; do
    start_calculator TERM=$terminal
    wait_for_calculator
    wait_until "an underline cursor with TERM=$terminal" underline_sent
    send_keys Escape
    expect_exit_status_0
    expect_terminal_modes_reset
done
exit 0
