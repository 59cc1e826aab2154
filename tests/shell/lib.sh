# Shared helpers for the tests of the calculator from the shell: the built binary runs with
# --keys, without a screen, so no terminal is involved. Every run has no controlling terminal
# (setsid), TERM unset and standard input a pipe or a file, so a run that reached for a
# terminal would fail. HOME and XDG_STATE_HOME are folders of the test's own, so the user's
# state file is never read or written. setsid (util-linux) and perl (perl-base) are on every
# Debian system, so .ci/packages.sh lists neither.
#
# A test script sources this file with the calculator's binary as its first argument, runs
# its cases with check, and ends with finish.

set -u

. "$(dirname "${BASH_SOURCE[0]}")/../failures.sh"

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/rpncalc" >&2
    exit 2
fi
BIN=$(realpath "$1")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rpncalc-shell.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
unset TERM NO_COLOR LC_ALL LC_CTYPE
export HOME="$WORK/home"
export XDG_STATE_HOME="$WORK/state"
mkdir -p "$HOME" "$XDG_STATE_HOME" "$WORK/cwd"
# Relative state file names in the cases are below the test's folder.
cd "$WORK/cwd" || exit 2
# Single quotes: unquoted, $$ would be the shell's process id.
STATE_FILE="$XDG_STATE_HOME/rpncalc/"'calc.$$$'

# What the next run reads on standard input: the text of input through a pipe, or where
# input_file names a file, that file.
input=""
input_file=""

# run ARG...: runs the calculator; its standard output and error go to $WORK/out and
# $WORK/err, its exit status to $status.
run() {
    if [ -n "$input_file" ]; then
        setsid -w "$BIN" "$@" <"$input_file" >"$WORK/out" 2>"$WORK/err"
    else
        printf '%s' "$input" | setsid -w "$BIN" "$@" >"$WORK/out" 2>"$WORK/err"
    fi
    status=$?
}

# The lines of a text as a file holds them: each ends in a newline; an empty text is no line.
as_lines() {
    [ -z "$1" ] || printf '%s\n' "$1"
}

# check NAME STATUS STDOUT STDERR ARG...: runs the calculator with the arguments and compares
# its exit status, its standard output and its standard error, byte for byte, with those
# expected (given without their final newline; an empty text expects nothing at all).
check() {
    local name=$1 expected_status=$2 expected_out=$3 expected_err=$4
    shift 4
    run "$@"
    if [ "$status" = "$expected_status" ] &&
        cmp -s "$WORK/out" <(as_lines "$expected_out") &&
        cmp -s "$WORK/err" <(as_lines "$expected_err"); then
        return 0
    fi
    failures=$((failures + 1))
    {
        echo "FAIL: $name"
        printf '  command:'
        [ -n "$input_file" ] || [ -z "$input" ] || printf ' printf %%s %q |' "$input"
        printf ' rpncalc'
        printf ' %q' "$@"
        [ -z "$input_file" ] || printf ' < %q' "$input_file"
        printf '\n  status %s, expected %s\n' "$status" "$expected_status"
        echo "  standard output:"
        sed 's/^/    /' "$WORK/out" | cat -v
        echo "  expected:"
        as_lines "$expected_out" | sed 's/^/    /'
        echo "  standard error:"
        sed 's/^/    /' "$WORK/err" | cat -v
        echo "  expected:"
        as_lines "$expected_err" | sed 's/^/    /'
    } >&2
    return 1
}

trimmed() {
    local text=$1
    text=${text#"${text%%[![:space:]]*}"}
    printf '%s' "${text%"${text##*[![:space:]]}"}"
}

# expect_result NAME STDOUT ARG...: a run that prints STDOUT, nothing on standard error,
# status 0.
expect_result() {
    local name=$1 out=$2
    shift 2
    check "$name" 0 "$out" "" "$@"
}

# check_table CHECKER: reads cases from standard input, one a line, in fields separated by
# '|': a name, the arguments as shell words (expanded, so $WORK and the like may be used),
# then the fields that CHECKER takes after the name and the arguments. In the fields after
# the arguments, \n stands for a line break. Blank lines and lines beginning with # are
# passed over.
check_table() {
    local checker=$1 line name words field
    local -a fields arguments expected
    while IFS= read -r line; do
        [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
        # The '|' closes the last field, which read would drop if it were empty.
        IFS='|' read -r -a fields <<<"$line|"
        name=$(trimmed "${fields[0]}")
        words=$(trimmed "${fields[1]}")
        eval "arguments=($words)"
        expected=()
        for field in "${fields[@]:2}"; do
            field=$(trimmed "$field")
            expected+=("${field//\\n/$'\n'}")
        done
        "$checker" "$name" "${expected[@]}" "${arguments[@]}"
    done
}

# write_state FILE [NAME=VALUE]...: writes a state file in the calculator's layout (132 bytes:
# X, Y, Z, T and R0 to R9 as little-endian doubles, the five flags as 16-bit integers, LASTx,
# then the display digits). Fields not named have the values that a run from zeros leaves.
STATE_FIELDS="x y z t r0 r1 r2 r3 r4 r5 r6 r7 r8 r9 command_code error_shown digit_lift
    recall_lift sci_mode last_x display_digits"
STATE_LAYOUT="d<14 s<5 d< s<"
write_state() {
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    perl -e '
        my ($layout, @names) = (shift, split " ", shift);
        my %value = map { $_ => 0 } @names;
        @value{qw(command_code digit_lift recall_lift display_digits)} = (36, 1, 1, 9);
        for (@ARGV) {
            my ($name, $number) = split /=/, $_, 2;
            exists $value{$name} or die "write_state: no field $name\n";
            $value{$name} = $number;
        }
        print pack($layout, map { $value{$_} } @names);
    ' "$STATE_LAYOUT" "$STATE_FIELDS" "$@" >"$file"
}

# read_state FILE: the fields of a state file, one "name value" line each, in file order; the
# doubles in the shortest text that reads back to them.
read_state() {
    perl -e '
        my ($layout, @names) = (shift, split " ", shift);
        local $/;
        my $image = <STDIN>;
        length($image) == 132 or die "read_state: " . length($image) . " bytes\n";
        my @values = unpack($layout, $image);
        for my $i (0 .. $#names) {
            my $text;
            for my $digits (1 .. 17) {
                $text = sprintf("%.${digits}g", $values[$i]);
                last if $text == $values[$i];
            }
            print "$names[$i] $text\n";
        }
    ' "$STATE_LAYOUT" "$STATE_FIELDS" <"$1"
}

# remember FILE, then expect_untouched WHAT FILE: the file is the same, byte for byte and
# inode, as when it was remembered. A save renames a new file over the old one, which changes
# the inode even when the bytes are the same.
remember() {
    cp "$1" "$WORK/remembered"
    remembered_inode=$(stat -c %i "$1")
}
expect_untouched() {
    cmp -s "$2" "$WORK/remembered" && [ "$(stat -c %i "$2")" = "$remembered_inode" ] ||
        fail "$1 changed $2"
}

# expect_no_files WHAT: no run has written anything into HOME or XDG_STATE_HOME.
expect_no_files() {
    local written
    written=$(find "$HOME" "$XDG_STATE_HOME" -mindepth 1)
    [ -z "$written" ] || fail "$1 wrote files: $written"
}

