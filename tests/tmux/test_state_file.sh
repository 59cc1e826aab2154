# The state file as the user works: a kill -9 after a command loses nothing, a start removes
# what saves cut short left behind, a session whose state could not be kept (a file that
# cannot be read, a FIFO, a read-only folder, a text given as a state file) does not start and
# leaves the file byte for byte, --no-save keeps nothing, a symbolic link stays with its target
# updated, and values of 18 characters leave no stale character on the screen.
. "$(dirname "$0")/lib.sh"

state_folder=$(dirname "$STATE_FILE")

# kill -9 once a command's save is done: the next start shows the command's result.
start_calculator
wait_for_calculator
send_keys 4 2 Enter
wait_for_text "Y:  42.00000000"
wait_until "the state saved after Enter" state_bytes_are 8 8 "$double_42"
kill -KILL "$(calculator_pid)"
wait_until "the calculator to be killed" status_written
start_calculator
wait_for_calculator
wait_for_text "Y:  42.00000000"
send_keys Escape
expect_exit_status_0

# A save cut short leaves its temporary file: the next start removes it, but not one that
# another instance's save on its way holds locked, nor files that are not the calculator's.
abandoned="$state_folder/"'.calc.$$$.rpncalc-a1B2c3'
on_its_way="$state_folder/"'.calc.$$$.rpncalc-x9Y8z7'
not_a_temporary="$state_folder/"'calc.$$$.a1B2c3'
head -c 132 /dev/zero >"$abandoned"
touch -d '1 minute ago' "$abandoned"
: >"$on_its_way"
: >"$not_a_temporary"
chmod 600 "$abandoned" "$on_its_way" "$not_a_temporary"
touch -d '1 minute ago' "$not_a_temporary" "$on_its_way"
exec {held}<"$on_its_way"
flock "$held"
start_calculator
wait_for_calculator
[ -e "$abandoned" ] && fail "the abandoned temporary file is still there"
[ -e "$on_its_way" ] || fail "a temporary file of a save on its way was removed"
[ -e "$not_a_temporary" ] || fail "a file that is not a temporary one was removed"
send_keys Escape
expect_exit_status_0
exec {held}<&-
rm -f "$on_its_way" "$not_a_temporary"

# The calculator as an unprivileged user (as root, permissions would stop nothing), from a copy
# of the binary that such a user can run, with its own state folder and its standard error in
# a file.
chmod o+x "$WORK"
unprivileged="$WORK/unprivileged"
mkdir "$unprivileged"
cp "$BIN" "$unprivileged/rpncalc"
as_user=""
[ "$(id -u)" -eq 0 ] && as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
cat >"$unprivileged/run" <<EOF
exec $as_user "$unprivileged/rpncalc" "\$@" 2>"$unprivileged/stderr"
EOF
chmod +x "$unprivileged/run"
user_state="$unprivileged/state"
user_state_file="$user_state/rpncalc/"'calc.$$$'
# Makes the state folder afresh, owned by the user.
new_user_state_folder() {
    rm -rf "$user_state"
    mkdir -p "$user_state/rpncalc"
    [ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$user_state"
    return 0
}
# start_as_user [-- argument ...]
start_as_user() {
    rm -f "$unprivileged/stderr"
    BIN="$unprivileged/run" start_calculator XDG_STATE_HOME="$user_state" "$@"
}
# After the run: status 1 and one line on standard error that holds the text.
expect_state_problem() {
    expect_exit_status 1
    [ "$(wc -l <"$unprivileged/stderr")" -eq 1 ] ||
        fail "not one line on standard error: $(cat "$unprivileged/stderr")"
    grep -qF -- "$1" "$unprivileged/stderr" ||
        fail "standard error says \"$(cat "$unprivileged/stderr")\", not \"$1\""
}

# A session whose state could not be saved does not start: one line says why and how to go
# on, status 1, and the terminal is never taken (no screen, no alternate screen).
did_not_start="; the calculator did not start: use --state with another file, or --no-save to run without saving"
expect_refused_start() {
    wait_until "the calculator to refuse" status_written
    expect_state_problem "$1$did_not_start"
    LC_ALL=C grep -qF $'\e[?1049h' "$WORK/output" && fail "the refused start took the terminal"
    pane_lacks "RPN  SCIENTIFIC CALCULATOR" || fail "the refused start drew the calculator"
}

# A state file that the user cannot read (root's after a run as root, or mode 000).
new_user_state_folder
head -c 132 /dev/urandom >"$user_state_file"
cp "$user_state_file" "$WORK/unreadable-before"
if [ "$(id -u)" -eq 0 ]; then chmod 600 "$user_state_file"; else chmod 000 "$user_state_file"; fi
start_as_user
expect_refused_start "rpncalc: the state file '$user_state_file' cannot be read (Permission denied)"
chmod 600 "$user_state_file"
cmp -s "$user_state_file" "$WORK/unreadable-before" || fail "the unreadable state file changed"

# A FIFO at the state path: no hang at start, and still a FIFO afterwards.
new_user_state_folder
mkfifo "$user_state_file"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$user_state_file"
start_as_user
expect_refused_start "rpncalc: the state file '$user_state_file' cannot be read (not a regular file)"
[ -p "$user_state_file" ] || fail "the FIFO was replaced"

# A folder that the user cannot write.
new_user_state_folder
head -c 132 /dev/zero >"$user_state_file"
cp "$user_state_file" "$WORK/read-only-before"
chmod 555 "$user_state/rpncalc"
start_as_user
expect_refused_start "rpncalc: the state cannot be saved to '$user_state_file': Permission denied"
cmp -s "$user_state_file" "$WORK/read-only-before" || fail "the state file in a read-only folder changed"
[ "$(ls "$user_state/rpncalc")" = 'calc.$$$' ] || fail "a refused start left a file behind"

# A --state file that is a text of 132 bytes, not a state file.
new_user_state_folder
notes="$user_state/notes.txt"
printf '%0131d\n' 0 | tr 0 x >"$notes"
cp "$notes" "$WORK/notes-before"
start_as_user -- --state "$notes"
expect_refused_start "rpncalc: '$notes' is not a state file (its command code reads 30840, not 0 to 40)"
cmp -s "$notes" "$WORK/notes-before" || fail "the text given as a state file changed"

# With --no-save the same folder gives a session that reads the state and keeps nothing.
chmod 755 "$user_state/rpncalc"
head -c 132 /dev/zero >"$user_state_file"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$user_state_file"
chmod 555 "$user_state/rpncalc"
start_as_user -- --no-save
wait_for_calculator
send_keys 5 Enter
wait_for_text "Y:  5.000000000"
send_keys Escape
expect_exit_status_0
cmp -s "$user_state_file" "$WORK/read-only-before" || fail "a --no-save session changed the state file"

# A symbolic link to a file kept elsewhere (a dotfile manager's): the first run makes the
# missing target, the next reads it through the link, and the link stays.
rm -rf "$state_folder"
mkdir -p "$state_folder" "$WORK/dotfiles"
ln -s "$WORK/dotfiles/calc" "$STATE_FILE"
start_calculator
wait_for_calculator
send_keys 4 2 Enter Escape
expect_exit_status_0
start_calculator
wait_for_calculator
wait_for_text "Y:  42.00000000"
send_keys 7 Enter Escape
expect_exit_status_0
[ "$(readlink "$STATE_FILE")" = "$WORK/dotfiles/calc" ] || fail "the link was replaced"
state_bytes_are 8 8 "$double_7" "$WORK/dotfiles/calc" || fail "the link's target lacks Y = 7"
[ "$(ls "$WORK/dotfiles")" = calc ] || fail "a temporary file stayed beside the target"

# A value of 18 characters in Y, then a shorter one: the screen is the one that a fresh start
# with the same values shows.
rm -rf "$state_folder"
start_calculator
wait_for_calculator
send_keys 2 e 2 0 0 Enter m Enter
wait_for_text "Y:  -2.0000000000e+200"
send_keys 5 Enter
wait_for_text "Y:  5.000000000"
wait_for_text "X: │5.000000000"
capture >"$WORK/after-keys"
send_keys Escape
expect_exit_status_0
start_calculator
wait_for_calculator
same_as_after_keys() { capture | cmp -s - "$WORK/after-keys"; }
wait_until "the screen of a fresh start with the same values" same_as_after_keys
send_keys Escape
expect_exit_status_0
exit 0
