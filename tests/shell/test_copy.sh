# --copy: X, as --print x prints it, goes on the terminal's clipboard at the end of a run as the
# OSC 52 sequence (ESC ] 52 ; c ; base64 ; BEL) written on the controlling terminal. Under a
# pseudo-terminal (script, from bsdutils, which every Debian system has) the bytes that the
# terminal gets are checked; without a controlling terminal the copy is a warning and the
# status stays as it was.
. "$(dirname "$0")/lib.sh"

# expect_copied NAME STDOUT COPIED ARG...: the run, on a pseudo-terminal, prints STDOUT (its
# lines end in CR LF there) and then the sequence for COPIED; status 0.
expect_copied() {
    local name=$1 out=$2 copied=$3
    shift 3
    script -qec "$(printf '%q ' "$BIN" "$@")" /dev/null </dev/null >"$WORK/tty" 2>&1
    status=$?
    {
        printf '%s\r\n' "${out//$'\n'/$'\r\n'}"
        printf '\e]52;c;%s\a' "$(printf %s "$copied" | base64 -w 0)"
    } >"$WORK/expected-tty"
    [ "$status" -eq 0 ] && cmp -s "$WORK/tty" "$WORK/expected-tty" && return 0
    fail "$name: status $status, the terminal got: $(cat -v "$WORK/tty")"
    echo "  expected: $(cat -v "$WORK/expected-tty")" >&2
}

# expect_replaced_tty NAME WARNING: the run with_tty_replaced made printed X, warned, status 0.
expect_replaced_tty() {
    [ "$status" -eq 0 ] && [ "$(cat "$WORK/out")" = "5.000000000" ] &&
        [ "$(cat "$WORK/err")" = "$2" ] && return 0
    fail "/dev/tty replaced by $1: status $status, out $(cat "$WORK/out"), err $(cat "$WORK/err")"
}

check_table expect_copied <<'CASES'
X as the X line shows it             | --no-state -k 2 3 + --copy          | 5.000000000 | 5.000000000
exact with --exact                   | --no-state --exact -k 0.1 0.2 + --copy | 0.30000000000000004 | 0.30000000000000004
X whatever --print prints            | --no-state -k 1 2 --copy -p stack   | 0.000000000\n0.000000000\n1.000000000\n2.000000000 | 2.000000000
X in SCI, negative                   | --no-state --copy -k E3 -- -2.5e-12 | -2.5000e-12 | -2.5000e-12
CASES

# A run stopped at an error copies nothing.
script -qec "$(printf '%q ' "$BIN" --no-state -k 1 0 / --copy)" /dev/null </dev/null >"$WORK/tty" 2>&1
grep -q $'\e]52' "$WORK/tty" && fail "a failed run put something on the clipboard"

# Without a controlling terminal (every run of lib.sh has none): a warning, X still printed.
check "no terminal to copy to" 0 "5.000000000" \
    "rpncalc: warning: --copy: no terminal to put X on the clipboard of" --no-state -k 2 3 + --copy
check "no terminal, and a failed run" 1 "" "rpncalc: line 1, column 5: '/': DIV BY ZERO" \
    --no-state -k 1 0 / --copy

# /dev/tty that is no terminal (a file or a FIFO bound over it, here in a mount namespace of the
# test's own, where one can be had): a warning, nothing written, and a FIFO that nobody reads,
# or that a reader holds, does not hold the run.
with_tty_replaced() {
    local place=$1
    shift
    timeout 10 unshare -rm sh -c 'mount --bind "$0" /dev/tty && exec "$@"' "$place" \
        setsid -w "$BIN" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
    status=$?
}
if unshare -rm true 2>/dev/null; then
    not_a_terminal="rpncalc: warning: --copy: /dev/tty is not a terminal; X is not copied"
    : >"$WORK/file-tty"
    with_tty_replaced "$WORK/file-tty" --no-state -k 2 3 + --copy
    expect_replaced_tty "a file" "$not_a_terminal"
    [ -s "$WORK/file-tty" ] && fail "--copy wrote into a file in the place of /dev/tty"
    mkfifo "$WORK/fifo-tty"
    with_tty_replaced "$WORK/fifo-tty" --no-state -k 2 3 + --copy
    expect_replaced_tty "a FIFO that nobody reads" \
        "rpncalc: warning: --copy: no terminal to put X on the clipboard of"
    sleep 20 <>"$WORK/fifo-tty" &
    reader=$!
    with_tty_replaced "$WORK/fifo-tty" --no-state -k 2 3 + --copy
    expect_replaced_tty "a FIFO with a reader" "$not_a_terminal"
    kill "$reader"
else
    echo "skipped: no mount namespace for a /dev/tty that is no terminal"
fi
finish
