# The command line's own options and the refusals before the terminal is touched: --help and
# --version print and succeed; standard output may be a file, which gets what --print asks
# for; without a usable terminal (none, an unknown type, a type that cannot move the cursor, a
# size it cannot use) the calculator says why in one line, ends with status 1, and leaves the state file alone.
. "$(dirname "$0")/lib.sh"

# A state file that a run which refuses must not replace: the save renames a new file over it,
# which changes its inode.
mkdir -p "$(dirname "$STATE_FILE")"
head -c 132 /dev/urandom >"$STATE_FILE"
cp "$STATE_FILE" "$WORK/state-before"
inode_before=$(stat -c %i "$STATE_FILE")
expect_state_file_untouched() {
    cmp -s "$STATE_FILE" "$WORK/state-before" && [ "$(stat -c %i "$STATE_FILE")" = "$inode_before" ] ||
        fail "$1 changed the state file"
}

"$BIN" --help >"$WORK/out" 2>"$WORK/err" </dev/null || fail "--help did not succeed"
grep -q "^Usage: rpncalc" "$WORK/out" || fail "--help printed no usage"
[ -s "$WORK/err" ] && fail "--help wrote to standard error"
# The help's command for starting afresh, run by a shell, removes the state file in its
# default place: the name must be quoted there, or the shell reads $$ as its process id.
default_state_file="$HOME/.local/state/rpncalc/"'calc.$$$'
mkdir -p "$(dirname "$default_state_file")"
touch "$default_state_file"
afresh=$(sed -n 's/^ *\(rm .*\)$/\1/p' "$WORK/out")
[ -n "$afresh" ] || fail "--help does not say how to start afresh"
sh -c "$afresh" || fail "the help's '$afresh' failed"
[ -e "$default_state_file" ] && fail "the help's '$afresh' left the state file"
"$BIN" --version >"$WORK/out" </dev/null || fail "--version did not succeed"
grep -qE "^rpncalc [0-9]+\.[0-9]+\.[0-9]+$" "$WORK/out" || fail "--version printed no version"

# Not a terminal at all.
"$BIN" </dev/null >"$WORK/out" 2>"$WORK/err"
status=$?
[ $status -eq 1 ] || fail "status $status without a terminal"
[ -s "$WORK/out" ] && fail "something was drawn without a terminal"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "not one line on standard error: $(cat "$WORK/err")"
expect_state_file_untouched "a run without a terminal"

# A terminal, but standard output goes to a file: the screen goes to the terminal, and what
# --print asks for to the file once the terminal is restored.
start_shell
wait_for_text '$'
send_keys "'$BIN' --no-state --print x > '$WORK/out' 2> '$WORK/err'; echo \"exit=\$?\" > '$WORK/status'" Enter
wait_for_calculator
send_keys 2 Enter 3 +
wait_for_text "Y:  0.000000000"
send_keys Escape
wait_until "the calculator to end" status_written
[ "$(cat "$WORK/status")" = "exit=0" ] || fail "$(cat "$WORK/status") with output to a file"
[ "$(cat "$WORK/out")" = "5.000000000" ] || fail "printed '$(cat -v "$WORK/out")' for X = 5"
[ -s "$WORK/err" ] && fail "wrote to standard error: $(cat "$WORK/err")"
expect_state_file_untouched "a run with --no-state"

# --copy on the full screen: once the terminal is restored, X goes to the terminal's clipboard
# as the OSC 52 sequence, its text in base64; the pane's output is taken as the bytes written.
start_shell
wait_for_text '$'
tmux_ pipe-pane -t "$SESSION" -o "cat > '$WORK/pane-bytes'"
send_keys "'$BIN' --no-state --copy --exact; echo \"exit=\$?\" > '$WORK/status'" Enter
wait_for_calculator
send_keys 1 Enter 8 /
wait_for_text "Y:  0.000000000"
send_keys Escape
wait_until "the calculator to end" status_written
[ "$(cat "$WORK/status")" = "exit=0" ] || fail "$(cat "$WORK/status") with --copy"
copy_sequence=$'\e]52;c;'"$(printf %s 0.125 | base64)"$'\a'
copied_after_restore() {
    # The sequence comes after the last byte of the calculator's screen: its cursor shown again.
    SEQUENCE=$copy_sequence perl -0777 -ne 'my $at = rindex($_, "\e[?1049l");
        exit(!($at >= 0 && index($_, $ENV{SEQUENCE}, $at) > $at))' "$WORK/pane-bytes"
}
wait_until "X on the clipboard after the terminal is restored" copied_after_restore

# A terminal of a type that no terminfo entry describes.
start_calculator TERM=no-such-terminal
wait_until "the calculator to refuse" status_written
[ "$(cat "$WORK/status")" = "exit=1" ] || fail "$(cat "$WORK/status") with an unknown TERM"
wait_for_text "rpncalc: unknown terminal type 'no-such-terminal'"
expect_state_file_untouched "a run on an unknown terminal"

# A TERM holding escape sequences is quoted with them escaped: the terminal is not retitled.
start_calculator TERM=$'\e]2;rpncalc-owned\a\e[2Jbad'
wait_until "the calculator to refuse" status_written
[ "$(cat "$WORK/status")" = "exit=1" ] || fail "$(cat "$WORK/status") with escapes in TERM"
wait_for_text "rpncalc: unknown terminal type '\x1B]2;rpncalc-owned\x07\x1B[2Jbad'"
[ "$(tmux_ display-message -p -t "$SESSION" '#{pane_title}')" != rpncalc-owned ] ||
    fail "the TERM in the message retitled the terminal"
expect_state_file_untouched "a run with escapes in TERM"

# A terminal type that cannot move the cursor would get a garbled screen.
start_calculator TERM=dumb
wait_until "the calculator to refuse" status_written
[ "$(cat "$WORK/status")" = "exit=1" ] || fail "$(cat "$WORK/status") on a dumb terminal"
wait_for_text "rpncalc: terminal type 'dumb' cannot move the cursor"
expect_state_file_untouched "a run on a dumb terminal"

# A size that curses cannot hold, one whose screens would take gigabytes (which the system
# lends at once and curses then fills for minutes), or one it has no memory for (100 MB
# here), is named as the reason, not the terminal.
expect_size_refused() {
    wait_until "the calculator to refuse $1" status_written
    [ "$(cat "$WORK/status")" = "exit=1" ] || fail "$(cat "$WORK/status") with $1"
    wait_for_text "rpncalc: $2"
    expect_state_file_untouched "a run with $1"
}
start_calculator LINES=99999 COLUMNS=99999
expect_size_refused "LINES=99999" \
    "a terminal of 99999 x 99999 (as LINES and COLUMNS give it) is larger"
start_calculator LINES=30000 COLUMNS=30000
expect_size_refused "LINES=30000" \
    "a terminal of 30000 x 30000 (as LINES and COLUMNS give it) is larger"
printf '#!/bin/sh\nulimit -v 100000\nexec "%s" "$@"\n' "$BIN" >"$WORK/limited"
chmod +x "$WORK/limited"
real_binary=$BIN
BIN=$WORK/limited start_calculator LINES=1400 COLUMNS=1400
expect_size_refused "LINES=1400 and 100 MB" \
    "not enough memory for a terminal of 1400 x 1400 (as LINES and"
BIN=$real_binary
exit 0
