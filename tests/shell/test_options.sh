# The command line in the getopt_long conventions: short and long forms, values joined or
# apart, abbreviations, "--" ending the options; a command line that cannot be run gives one
# line on standard error, with a pointer to --help, and status 2; the arguments that are not
# options keep the monochrome rule (one beginning with M or m), next to any option.
. "$(dirname "$0")/lib.sh"

# expect_usage_error NAME MESSAGE ARG...
expect_usage_error() {
    local name=$1 message=$2
    shift 2
    check "$name" 2 "" "rpncalc: $message; see 'rpncalc --help'" "$@"
}

# --state refuses what names no file before anything is read or made.
mkdir folder
check_table expect_usage_error <<'CASES'
an empty --state                     | --state '' -k 1      | --state takes a file name, not ''
an empty --state joined              | --state= -k 1        | --state takes a file name, not ''
a --state path ending in a slash     | --state newdir/ --save -k 1 | --state takes a file, not the folder 'newdir/'
a --state path ending in a dot       | -s newdir/. --save -k 1 | --state takes a file, not the folder 'newdir/.'
a --state folder                     | --state folder --save -k 1 | --state takes a file, not the folder 'folder'
a --state folder, full screen        | --state folder       | --state takes a file, not the folder 'folder'
CASES
[ -e newdir ] && fail "a refused --state made its folder"
[ -z "$(ls -A folder)" ] || fail "a refused --state wrote into its folder"

check_table expect_usage_error <<'CASES'
an unknown long option               | --bogus -k 1         | unknown option '--bogus'
an unknown short option              | -z                   | unknown option '-z'
-k without its value                 | -k                   | option '-k' needs a value
--keys without its value             | --keys               | option '--keys' needs a value
--print without its value            | -k 1 --print         | option '--print' needs a value
-s without its value                 | -k 1 -s              | option '-s' needs a value
an ambiguous abbreviation            | --s -k 1             | option '--s' is ambiguous: --state, --strict, --save
a value for an option that takes none | -k 1 --exact=yes    | option '--exact' takes no value
a --print value that is not a form   | -k 1 -p nope         | --print takes x, stack, lastx, registers, all or screen, not 'nope'
--print forms are spelt exactly      | -k 1 --print=X       | --print takes x, stack, lastx, registers, all or screen, not 'X'
--save without --keys                | --save               | --save needs --keys
--strict without --keys              | --strict             | --strict needs --keys
--state with --no-state              | --state f --no-state -k 1 | --state and --no-state exclude each other
--save with --no-state               | --save --no-state -k 1 | --save and --no-state exclude each other
--save with --no-save                | --save --no-save -k 1 | --save and --no-save exclude each other
--no-s, of two options               | --no-s -k 1          | option '--no-s' is ambiguous: --no-state, --no-save
a word before -k                     | 2 --no-state -k 3 +  | '2' comes before --keys: the words of the keys go after its TEXT
M before -k                          | M --no-state -k 1    | 'M' comes before --keys: the words of the keys go after its TEXT
a word after -k -                    | --no-state -k - +    | '+' after '-k -', which reads the keys from standard input
a word after -k - and --             | --no-state -k - -- 3 | '3' after '-k -', which reads the keys from standard input
-k twice                             | --no-state -k 1 -k 2 | --keys is given twice; the words after its TEXT are more of the text
CASES

check_table expect_result <<'CASES'
a long option with its value after = | --no-state --keys='2 3 +'     | 5.000000000
a short option with its value joined | --no-state -k2 -pstack        | 0.000000000\n0.000000000\n0.000000000\n2.000000000
an unambiguous abbreviation          | --no-st --ke 7 --pr=lastx     | 0.000000000
the words after -k are more of the text | --no-state -k 2 3 +        | 5.000000000
options among the words of the text  | -k 2 3 --no-state + -p x      | 5.000000000
a joined value and words             | --no-state --keys=2 3 +       | 5.000000000
a word that is a lone dash           | --no-state -k 5 2 -           | 3.000000000
after --, words with dashes are text | --no-state -k 2 -- -3 +       | -1.00000000
CASES

# The full screen with these arguments gets past the command line, and stops only for want
# of a terminal: status 1, not the usage error's 2.
expect_no_terminal() {
    check "$1" 1 "" "rpncalc: standard input must be a terminal" "${@:2}"
}
check_table expect_no_terminal <<'CASES'
the full screen with M               | M
the full screen with M and a state file | --state "$WORK/f.calc" M
the full screen with --print         | --no-state --print x
the full screen with --no-save       | --no-save
CASES
[ -e "$WORK/f.calc" ] && fail "a run without --save made its --state file"

# --help lists every option, in both forms where there are two.
for help in --help -h --hel; do
    run "$help"
    [ "$status" -eq 0 ] && [ ! -s "$WORK/err" ] && grep -q "^Usage: rpncalc" "$WORK/out" ||
        fail "$help: status $status, $(head -1 "$WORK/out") $(cat "$WORK/err")"
done
for option in "-k, --keys TEXT" "-p, --print WHAT" "--exact" "--strict" "--save" \
    "-s, --state FILE" "--no-state" "--no-save" "--copy" "--list-keys" "-h, --help" "-V, --version" "M, m..."; do
    grep -qF -- "  $option " "$WORK/out" || fail "--help does not list $option"
done
for version in --version -V; do
    run "$version"
    [ "$status" -eq 0 ] && grep -qE "^rpncalc [0-9]+\.[0-9]+\.[0-9]+$" "$WORK/out" ||
        fail "$version: status $status, $(cat "$WORK/out" "$WORK/err")"
done

# --list-keys: every key of the calculator with its command and what it does, from the command
# table, and the named keys of the text form, each column starting where the others do.
run --list-keys
[ "$status" -eq 0 ] && [ ! -s "$WORK/err" ] || fail "--list-keys: status $status, $(cat "$WORK/err")"
while IFS= read -r listed; do
    grep -qxF -- "$listed" "$WORK/out" || fail "--list-keys does not list: $listed"
done <<'LINES'
Keys of the calculator (letters are case-sensitive):
  0-9 .                 type a number: its digits and point
  e         eex         begin the exponent (of 1 if nothing typed); m: its sign
  Backspace clx         erase the last character typed, or clear X to 0
  s         sine        sine of X, in degrees
  T         arc tangent arc tangent of X, in degrees
  \         x<>y        exchange X and Y
  Enter     enter       end the number typed; copy X into Y
  Esc       exit        save the state and end the program
  <         r->d        X in radians to degrees
  }         hms-        Y - X, both in H.MMSS
Named keys of the text form (-k and pasted text):
  <Enter>               types Enter
  <Backspace>           types Backspace
  <BS>                  types Backspace
  <Esc>                 types Esc
LINES
# One line for each of the 41 command keys, the digits and e, and the four names.
[ "$(grep -c '^  ' "$WORK/out")" -eq 47 ] || fail "--list-keys: $(grep -c '^  ' "$WORK/out") keys"
awk 'length > 80 { exit 1 }' "$WORK/out" || fail "--list-keys: a line wider than 80 columns"
# Text printed in place of a run is no success where it could not be written.
for option in --list-keys --help --version; do
    "$BIN" "$option" >/dev/full 2>"$WORK/err"
    [ $? -eq 1 ] && grep -q "cannot write" "$WORK/err" || fail "$option to a full disk: $(cat "$WORK/err")"
done

expect_no_files "runs without --save"
finish
