# The calculator on real terminals: keys without a meaning beep and are dropped, Alt+letter is
# not Esc, Ctrl-S does not freeze it, a terminal too small shows a notice, and it copes with
# 80 x 24, 8 colours, no colours, an ASCII locale and being suspended; every cell is drawn in
# colours of its own, never in the terminal's.
. "$(dirname "$0")/lib.sh"

# The number of cells of the pane that show the terminal's own foreground or background colour
# rather than one the calculator set: a light terminal theme would show in them. Follows the
# colour state through the SGR sequences of the capture; a cell that the capture leaves out
# (erased in the terminal's colours and not written since) counts too.
cells_in_terminal_colours() {
    local width
    width=$(tmux_ display-message -p -t "$SESSION" '#{pane_width}')
    tmux_ capture-pane -p -e -N -t "$SESSION" | LC_ALL=C awk -v width="$width" '
        {
            rest = $0
            cells_on_line = 0
            while (rest != "") {
                if (match(rest, /^\033\[[0-9;]*m/)) {
                    count = split(substr(rest, 3, RLENGTH - 3), codes, ";")
                    if (count == 0) { foreground = background = 0 }
                    for (i = 1; i <= count; i++) {
                        code = codes[i] + 0
                        if (code == 0) { foreground = background = 0 }
                        else if (code == 39) { foreground = 0 }
                        else if (code == 49) { background = 0 }
                        else if (code >= 30 && code <= 38 || code >= 90 && code <= 97) {
                            foreground = 1
                        } else if (code >= 40 && code <= 48 || code >= 100 && code <= 107) {
                            background = 1
                        }
                        if (code == 38 || code == 48) { i += codes[i + 1] == 5 ? 2 : 4 }
                    }
                    rest = substr(rest, RLENGTH + 1)
                    continue
                }
                # A character starts at any byte but a UTF-8 continuation byte.
                byte = substr(rest, 1, 1)
                if (byte < "\200" || byte > "\277") {
                    cells_on_line++
                    if (!foreground || !background) { cells++ }
                }
                rest = substr(rest, 2)
            }
            if (cells_on_line < width) { cells += width - cells_on_line }
        }
        END { print cells + 0 }'
}
no_cell_in_terminal_colours() { [ "$(cells_in_terminal_colours)" -eq 0 ]; }
# Waits, as an update may still be on its way, until every cell has colours of its own.
expect_explicit_colours() {
    wait_until "every cell $1 in colours of its own" no_cell_in_terminal_colours
}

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
# Every cell, light grey on black too, has colours of its own after the keys' updates.
expect_explicit_colours "after keys"

# Too small: the notice, keys but Esc dropped; big again: the calculator as it was.
tmux_ resize-window -t "$SESSION" -x 60 -y 20
wait_for_text "78 x 23"
pane_lacks "SCIENTIFIC CALCULATOR" || fail "the calculator is drawn on a terminal too small"
expect_explicit_colours "around the size notice"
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

# 8 colours and 64 colour pairs (TERM=screen): still every colour of the screen is explicit.
start_calculator TERM=screen
wait_for_calculator
send_keys 4 Enter
wait_for_text "Y:  4.000000000"
capture_colours | grep -qE "$blue_background_sequence" || fail "no colours with TERM=screen"
expect_explicit_colours "with TERM=screen"
send_keys Escape
expect_exit_status_0

# At a prompt an extended key counts by its second code, read as a key of its own: Alt+M (scan
# code 50, the code of "2") chooses FIX 2, Alt+/ (53, "5") recalls R5, Alt+\ (43, "+") adds
# at STO, and Alt+] (27, Esc) ends the program.
start_calculator
wait_for_calculator
send_keys 7 [ 5 4 Enter f M-m
wait_for_text "X: │4.00 "
send_keys ] M-/
wait_for_text "X: │7.00 "
send_keys [ 'M-\' M-/
wait_for_text "R5: 14.0"
send_keys f M-]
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
pane_contains "_ - clx" || fail "Backspace's arrow is not shown as _"
[[ "$(pane_line 2)" == "  l  RPN"* ]] || fail "the frame's corner is not line drawing"
capture | LC_ALL=C grep -q '[^ -~]' && fail "bytes outside ASCII in a C locale"
send_keys Escape
expect_exit_status_0

# Ctrl-Z gives the shell back, with the calculator gone from the screen (it has left the
# alternate screen); fg brings it back, fully repainted.
calculator_gone_while_stopped() {
    wait_for_text "Stopped"
    pane_lacks "SCIENTIFIC CALCULATOR" || fail "the calculator stayed on the screen while suspended"
}
suspend_and_resume calculator_gone_while_stopped

# A terminal resized while the calculator is stopped (the shell has it then, and the resize
# signal goes to the shell): on fg the calculator shows what the new size allows, the notice
# while it is too small, and itself again once it fits.
start_shell
wait_for_text '$'
send_keys "'$BIN' --no-state" Enter
wait_for_calculator
send_keys 5
wait_for_text "X: │5 "
send_keys C-z
wait_for_text "Stopped"
tmux_ resize-window -t "$SESSION" -x 60 -y 20
send_keys "fg; echo exit=\$? > '$WORK/status'" Enter
wait_for_text "78 x 23"
pane_lacks "SCIENTIFIC CALCULATOR" || fail "the calculator is drawn on a terminal too small"
tmux_ resize-window -t "$SESSION" -x 80 -y 25
wait_for_calculator
wait_for_text "X: │5 "
send_keys Escape
expect_exit_status_0
exit 0
