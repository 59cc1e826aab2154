# The whole start-up screen as the terminal shows it, and an error report: the message in
# yellow on the X line, the calculator waiting for a key, the stack back after it.
. "$(dirname "$0")/lib.sh"

fixture=${RPNCALC_TEST_FIXTURES:-$(dirname "$0")/../fixtures}/startup_screen.txt
without_trailing_blanks() { sed 's/ *$//'; }

start_calculator
wait_for_calculator
wait_for_text "X: │0.000000000"
diff <(without_trailing_blanks <"$fixture") <(capture | without_trailing_blanks) >"$WORK/diff" ||
    fail "the start-up screen differs from the map: $(cat "$WORK/diff")"

# 2 Enter 0 /: a division by zero. ESC[93m is bright yellow, the PC's colour 14.
send_keys 2 Enter 0 /
wait_for_text "DIV BY ZERO..."
wait_for_bells 1
capture_colours | sed -n 10p | grep -qF $'\e[93mDIV BY ZERO...' ||
    fail "the message is not yellow: $(capture_colours | sed -n 10p | cat -v)"
# Waiting for a key: the message stays and the program runs on.
sleep 0.3
pane_contains "DIV BY ZERO..." || fail "the message went without a key"
status_written && fail "the calculator ended at the error"

# Any key dismisses it; the stack is as before the division.
send_keys Space
wait_for_no_text "DIV BY ZERO..."
wait_for_text "X: │0.000000000"
pane_contains "Y:  2.000000000" || fail "Y is not back to 2 after the failed division"
send_keys Escape
expect_exit_status_0

# A terminal that another program left in insert mode, with a scrolling region and origin mode
# (cursor positions counted from the region's top): every cell still lands in its place.
start_shell
wait_for_text '$'
send_keys "printf '\\033[4h\\033[5;20r\\033[?6h'; '$BIN' --no-state; echo exit=\$? > '$WORK/status'" Enter
wait_for_calculator
wait_for_text "X: │0.000000000"
diff <(without_trailing_blanks <"$fixture") <(capture | without_trailing_blanks) >"$WORK/diff" ||
    fail "the start-up screen differs from the map on a terminal left in other modes: $(cat "$WORK/diff")"
send_keys Escape
expect_exit_status_0
exit 0
