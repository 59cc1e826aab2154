# The tape from the shell: a line for each command, appended, replayable; on standard output a
# line-at-a-time calculator; a tape that cannot be written never stops the calculator; a kill
# leaves every line whole.
. "$(dirname "$0")/lib.sh"

# The tape without its first line, whose date and time change from run to run.
without_date() { tail -n +2 "$1"; }

# A run's lines, as a printing calculator's strip.
write_state start.calc x=2 y=1.5 r3=0.1 display_digits=4
cp start.calc session.calc
input='2 3 + 12<BS>3 * f2 1 0 / 5 [+3 ]3 e2 m E3 <Esc>'
run --state session.calc --save --go-on --tape session.tape -k -
[ "$status" = 1 ] || fail "a run with errors said ended with status $status"
cmp -s <(without_date session.tape) - <<'TAPE' || fail "the tape: $(cat session.tape)"
# state file: session.calc
# start: T 0  Z 0  Y 1.5  X 2  LASTx 0  R3 0.10000000000000001  FIX 4
# replay: rpncalc --state COPY --go-on --save -k - < TAPE, with this run's lines, COPY holding the start state
2<Enter>       # 2.0000
3+             # 5.0000
12<BS>3*       # 65.0000
f2             # 65.00
1<Enter>       # 1.00
0/             # DIV BY ZERO, undone
<Enter>        # cleared: 0.00
[+3            # 0.00
]3             # 0.10
e2mE3          # 1.0000e-02
<Esc>          # 1.0000e-02
TAPE
head -n 1 session.tape | grep -qE '^# rpncalc [0-9.]+, run of [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$' ||
    fail "the header's first line: $(head -n 1 session.tape)"

# The tape typed from the start state reaches the state file of the run, bit for bit.
cp start.calc replay.calc
input_file=session.tape
run --state replay.calc --save --go-on -k -
cmp -s replay.calc session.calc || fail "the replayed state differs: $(read_state replay.calc)"
input_file=""

# Every run appends; the file keeps its lines and its inode; a new one is a document.
inode=$(stat -c %i session.tape)
lines=$(wc -l <session.tape)
input='7 s'
run --no-state --tape session.tape -k -
[ "$(stat -c %i session.tape)" = "$inode" ] || fail "the tape was replaced"
[ "$(wc -l <session.tape)" = $((lines + 5)) ] || fail "the second run did not append 5 lines"
grep -qx '# no state file' session.tape || fail "no 'no state file' in the second header"
(umask 027 && "$BIN" --no-state --tape new.tape -k 1 >/dev/null)
[ "$(stat -c %a new.tape)" = 640 ] || fail "a new tape under umask 027 has mode $(stat -c %a new.tape)"

# A tape that cannot be written: the calculator goes on, keeps its state, prints X, and says
# at the end how many lines were lost and why, status 1. A FIFO without a reader makes no
# key wait.
mkfifo nobody-reads
write_state kept.calc
check_table check <<'CASES'
a full disk           | --state kept.calc --save --tape /dev/full -k 4 5 +  | 1 | 9.000000000 | rpncalc: the tape '/dev/full' lost 6 lines: No space left on device
a missing folder      | --no-state --tape gone/x.tape -k 1 2 +              | 1 | 3.000000000 | rpncalc: the tape 'gone/x.tape' lost 6 lines: it cannot be opened: No such file or directory
a FIFO without reader | --no-state --tape nobody-reads -k 2                 | 1 | 2.000000000 | rpncalc: the tape 'nobody-reads' lost 5 lines: it cannot be opened: no process reads it
a file no one writes  | --no-state --tape /proc/version -k 2                | 1 | 2.000000000 | rpncalc: the tape '/proc/version' lost 5 lines: Input/output error
CASES
[ "$(read_state kept.calc | grep '^x ')" = "x 9" ] || fail "a lost tape lost the state too"
if [ "$(id -u)" != 0 ]; then
    touch read-only.tape && chmod 444 read-only.tape
    check "a read-only tape" 1 "2.000000000" \
        "rpncalc: the tape 'read-only.tape' lost 5 lines: it cannot be opened: Permission denied" \
        --no-state --tape read-only.tape -k 2
fi

# open_reader FIFO COMMAND...: COMMAND reads the FIFO, opened before the calculator opens it (a
# read and write open does not wait for a writer); the test keeps no end of it.
open_reader() {
    local fifo=$1 descriptor
    shift
    exec {descriptor}<>"$fifo"
    "$@" <&"$descriptor" >/dev/null &
    exec {descriptor}<&-
}

# A FIFO whose reader goes away after a few bytes: no SIGPIPE ends the run.
mkfifo short-reader
open_reader short-reader head -c 10
printf '0%.0s' 1 >many.keys && printf ' 1 +%.0s' {1..5000} >>many.keys
input_file=many.keys
run --no-state --tape short-reader -k -
input_file=""
wait
[ "$status" = 1 ] && [ "$(cat "$WORK/out")" = 5000.000000 ] &&
    grep -qE "^rpncalc: the tape 'short-reader' lost [0-9]+ lines: its reader (has gone|does not keep up)$" "$WORK/err" ||
    fail "a FIFO whose reader has gone: status $status, $(cat "$WORK/out" "$WORK/err")"

# A FIFO whose reader reads nothing: once the pipe is full, lines are lost and no key waits.
mkfifo slow-reader
open_reader slow-reader sleep 60
reader=$!
input_file=many.keys
run --no-state --tape slow-reader -k -
input_file=""
kill "$reader"
[ "$status" = 1 ] && [ "$(cat "$WORK/out")" = 5000.000000 ] &&
    grep -qE "^rpncalc: the tape 'slow-reader' lost [0-9]+ lines: its reader does not keep up$" "$WORK/err" ||
    fail "a FIFO whose reader reads nothing: status $status, $(cat "$WORK/out" "$WORK/err")"

# The state file and the tape are never one file, whatever the path, also before either is
# made.
ln -s kept.calc link.calc
ln -s unmade2.calc dangling.calc
ln -s . here
check_table check <<'CASES'
the state file as the tape          | --state kept.calc --tape kept.calc -k 1 | 2 | | rpncalc: --tape names the state file 'kept.calc'; see 'rpncalc --help'
through a link                      | --state kept.calc --tape link.calc -k 1 | 2 | | rpncalc: --tape names the state file 'kept.calc'; see 'rpncalc --help'
a file not made yet, named two ways  | --state unmade.calc --tape ./unmade.calc -k 1 | 2 | | rpncalc: --tape names the state file 'unmade.calc'; see 'rpncalc --help'
a link to a file not made yet       | --state unmade2.calc --tape dangling.calc -k 1 | 2 | | rpncalc: --tape names the state file 'unmade2.calc'; see 'rpncalc --help'
through a link to its folder        | --state unmade3.calc --tape here/unmade3.calc -k 1 | 2 | | rpncalc: --tape names the state file 'unmade3.calc'; see 'rpncalc --help'
an empty name                       | --tape '' -k 1                         | 2 | | rpncalc: --tape takes a file name, not ''; see 'rpncalc --help'
a folder                            | --tape . -k 1                          | 2 | | rpncalc: --tape takes a file, not the folder '.'; see 'rpncalc --help'
--go-on without --keys              | --go-on                                | 2 | | rpncalc: --go-on needs --keys; see 'rpncalc --help'
CASES
check "the default state file as the tape" 2 "" \
    "rpncalc: --tape names the state file '$STATE_FILE'; see 'rpncalc --help'" --tape "$STATE_FILE" -k 1
input=""
check "the full screen's tape on standard output that is no terminal" 1 "" \
    "rpncalc: standard input must be a terminal" --tape -

# A line-at-a-time calculator: each line typed gives its result lines as soon as its keys are
# done, before the next line is written, with no control byte.
coproc CALCULATOR { setsid "$BIN" --no-state -k - --tape - 2>&1; }
# Bash unsets the coprocess's variables once it has ended: kept here, they outlive it.
calculator_output=${CALCULATOR[0]}
calculator_input=${CALCULATOR[1]}
calculator_pid=$CALCULATOR_PID
read_line() {
    IFS= read -r -t 5 line <&"$calculator_output" || fail "no tape line came for '$1'"
    printf '%s\n' "$line" >>line-at-a-time.out
}
for header in 1 2 3 4; do read_line header; done
while IFS='|' read -r typed count; do
    printf '%s\n' "$typed" >&"$calculator_input"
    for ((index = 0; index < count; ++index)); do read_line "$typed"; done
done <<'LINES'
2 3 +|2
4 *|1
f2|1
]7 s|2
LINES
exec {calculator_input}>&-
wait "$calculator_pid"
cmp -s <(tail -n +5 line-at-a-time.out) - <<'TAPE' || fail "line at a time: $(cat line-at-a-time.out)"
2<Enter>       # 2.000000000
3+             # 5.000000000
4*             # 20.00000000
f2             # 20.00
]7             # 0.00
s              # 0.00
TAPE
LC_ALL=C grep -q '[^[:print:]]' line-at-a-time.out && fail "a control byte on the tape"

# kill -9 in the middle of a command: every line whole, none for the command under way.
mkfifo keys
setsid "$BIN" --no-state --tape killed.tape -k - <keys >/dev/null 2>&1 &
calculator=$!
exec {keys}>keys
printf '2 3 + 4 * 12' >&"$keys"
for ((tries = 0; tries < 100; ++tries)); do
    [ -f killed.tape ] && [ "$(wc -l <killed.tape)" = 7 ] && break
    sleep 0.05
done
kill -9 "$calculator"
wait "$calculator" 2>/dev/null
exec {keys}>&-
[ "$(tail -c 1 killed.tape | od -An -c | tr -d ' ')" = '\n' ] || fail "a torn line at a kill"
cmp -s <(tail -n 3 killed.tape) - <<'TAPE' || fail "the tape at a kill: $(cat killed.tape)"
2<Enter>       # 2.000000000
3+             # 5.000000000
4*             # 20.00000000
TAPE

finish
