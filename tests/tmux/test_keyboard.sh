# The keyboard as terminals send it: the numeric keypad computes what its keys are labelled,
# in both keypad modes; escape sequences of keys without a use here, or of no key at all, beep
# once each and leave the entry alone, on every terminal type tried; pasted text is typed as
# the text form of keys; bracketed paste is off whenever the shell has the terminal.
. "$(dirname "$0")/lib.sh"

# Sends the bytes of a printf format as they stand.
send_bytes() {
    local hex
    # shellcheck disable=SC2059 # the argument is the format
    hex=$(printf "$1" | od -An -v -tx1)
    # shellcheck disable=SC2086 # one argument per byte
    send_keys -H $hex
}

paste_text() {
    tmux_ set-buffer -- "$1"
    tmux_ paste-buffer -p -t "$SESSION"
}

# The keypad in its numeric mode, which the calculator leaves it in: 12.5 Enter 5 * is 62.5,
# 67890 - 4 / 3 + is (62.5 - 67890) / 4 + 3.
start_calculator
wait_for_calculator
send_keys KP1 KP2 KP. KP5 KPEnter KP5 KP*
wait_for_text "X: │62.50000000"
send_keys KP6 KP7 KP8 KP9 KP0 KP- KP4 KP/ KP3 KP+
wait_for_text "X: │-16953.8750 "
send_keys Escape
expect_exit_status_0

# A sequence of more than 600 bytes that no key sends.
long_sequence="\e[$(printf '1;%.0s' $(seq 300))z"

for terminal in xterm-256color screen tmux-256color vt100 linux; do
    start_calculator TERM=$terminal
    wait_for_calculator
    # The keypad in application mode (Esc O and a letter): keypad 3 then 8 is 38, not 3 and
    # Alt+O and x. 38.5 Enter 7 + 19 * 2 - 4 / 6 +.
    send_bytes '\eOs\eOx\eOn\eOu\eOM'
    wait_for_text "Y:  38.50000000"
    send_bytes '\eOw\eOk\eOq\eOy\eOj\eOr\eOm\eOt\eOo\eOv\eOk'
    wait_for_text "X: │221.6250000"

    # Sequences whose bytes once leaked into the entry: Delete and F5 of the VT220, Ctrl+Up,
    # both forms of mouse report, a paste's end marker alone, a sequence of no key; then a
    # paste's start marker without its end, which types nothing after the paste gap.
    send_keys 5
    wait_for_text "X: │5 "
    bells=0
    for sequence in '\e[3~' '\e[15~' '\e[1;5A' '\e[M !!' '\e[<0;10;5M' '\e[201~' \
        "$long_sequence" '\e[200~'; do
        send_bytes "$sequence"
        bells=$((bells + 1))
        wait_for_bells $bells
    done
    pane_contains "X: │5 " || fail "a sequence changed the entry with TERM=$terminal"
    send_keys Enter
    wait_for_text "Y:  5.000000000"
    send_keys Escape
    expect_exit_status_0
done

# The user's ESCDELAY is kept up to a second: Esc ends the program even with a delay of days.
start_calculator ESCDELAY=999999999
wait_for_calculator
send_keys Escape
expect_exit_status_0

# A UTF-8 lead byte whose character never comes types nothing, and the key after it, however
# late, is typed as itself.
start_calculator
wait_for_calculator
send_bytes '\xc3'
send_keys 7
wait_for_text "X: │7 "
send_keys Escape
expect_exit_status_0

# Pasted text is typed as the text form of keys, all of it or, when refused, none of it.
start_calculator
wait_for_calculator
paste_text "-12.5e-3"
send_keys Enter
wait_for_text "Y:  -0.01250000 "
paste_text "2 3 +"
wait_for_text "X: │5.000000000"
# The terminal pastes line ends as carriage returns, which end a comment as a newline does.
paste_text $'4 # four\n2 *'
wait_for_text "X: │8.000000000"
for refused in "-1,234.5" "7 <Tab>"; do
    bells=$(bell_count)
    paste_text "$refused"
    wait_for_bells $((bells + 1))
done
send_keys 9
wait_for_text "X: │9 "
pane_contains "Y:  8.000000000" || fail "a refused paste typed keys"
send_keys Escape
expect_exit_status_0

# A paste stops at its first failed command: the message stays, the rest of the paste is not
# typed, and the user's next key acknowledges the message. Pasted after it, "5 + +" would have
# acknowledged it with the 5 and left 12 in X.
start_calculator
wait_for_calculator
paste_text "10 2 0 / 5 + +"
wait_for_text "DIV BY ZERO..."
wait_for_bells 1
send_keys 3
wait_for_no_text "DIV BY ZERO..."
pane_contains "X: │0.000000000" || fail "the paste went on after its failed command"
pane_contains "Y:  2.000000000" || fail "the paste went on after its failed command"
pane_contains "Z:  10.00000000" || fail "the paste went on after its failed command"
[ "$(bell_count)" -eq 1 ] || fail "the rest of the paste rang"
# A paste that comes while a message waits clears it and is typed whole: none of its keys is
# used up as the acknowledgement ("7 8 +" would have lost its 7 and left 8 in X).
paste_text "1 0 /"
wait_for_text "DIV BY ZERO..."
wait_for_bells 2
paste_text "7 8 +"
wait_for_text "X: │15.00000000"
pane_contains "Y:  0.000000000" || fail "the paste after a message was typed on another stack"
send_keys Escape
expect_exit_status_0

# A paste of megabytes, far over the limit, is refused with one bell, and the key after it is
# answered as soon as it has come: once the input crawled, and this took most of a minute.
start_calculator
wait_for_calculator
head -c 4000000 /dev/zero | tr '\0' '7' >"$WORK/large_paste"
tmux_ load-buffer "$WORK/large_paste"
bells=$(bell_count)
tmux_ paste-buffer -p -t "$SESSION"
send_keys 9
wait_for_text "X: │9 "
wait_for_bells $((bells + 1))
[ "$(bell_count)" -eq $((bells + 1)) ] || fail "a refused paste rang more than once"
send_keys Escape
expect_exit_status_0

# The shell never gets the terminal with bracketed paste on: not while the calculator is
# suspended, not after it has ended. cat -v shows the paste's markers, if the terminal sends
# them, as ^[[200~; readline's own bracketed paste is off so that it does not turn the mode
# on and off by itself.
start_shell
wait_for_text '$'
send_keys "bind 'set enable-bracketed-paste off'" Enter
expect_paste_unmarked() {
    send_keys "cat -v" Enter
    paste_text "pasted-$1"
    send_keys Enter C-d
    wait_for_text "pasted-$1"
    pane_lacks "[200~" || fail "bracketed paste on $1"
    send_keys clear Enter
    wait_for_no_text "pasted-$1"
}
send_keys "'$BIN'" Enter
wait_for_calculator
send_keys C-z
wait_for_text "Stopped"
expect_paste_unmarked "while-suspended"
send_keys "fg; echo exit=\$? > '$WORK/status'" Enter
wait_for_calculator
paste_text "4"
wait_for_text "X: │4 "
send_keys Escape
expect_exit_status_0
expect_paste_unmarked "after-the-end"
exit 0
