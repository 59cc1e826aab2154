# rpncalc -k TEXT: the keys of a text typed without a screen. What it prints (X as the X line
# shows it, or what --print asks for, with --exact the shortest exact texts), the one line on
# standard error and status 1 that an error ends a run with, the warnings for refused keys
# (errors with --strict), the text from a pipe, and runs where no terminal could be used.
. "$(dirname "$0")/lib.sh"

# expect_error NAME MESSAGE ARG...: a run that stops with "rpncalc: MESSAGE" on standard
# error, nothing on standard output, status 1.
expect_error() {
    local name=$1 message=$2
    shift 2
    check "$name" 1 "" "rpncalc: $message" "$@"
}

# expect_refusal NAME STDOUT MESSAGE ARG...: a run that warns "rpncalc: warning: MESSAGE" and
# goes on to print STDOUT with status 0; with --strict, the same message is an error.
expect_refusal() {
    local name=$1 out=$2 message=$3
    shift 3
    check "$name" 0 "$out" "rpncalc: warning: $message" "$@"
    check "$name, with --strict" 1 "" "rpncalc: $message" --strict "$@"
}

# State files: the display format comes from them, and the print forms show their fields.
FIX2="$WORK/fix2.calc"
write_state "$FIX2" x=1234.5678 display_digits=2
SCI3="$WORK/sci3.calc"
write_state "$SCI3" x=1234.5678 sci_mode=1 display_digits=3
STORED="$WORK/stored.calc"
write_state "$STORED" x=1 y=2 z=3 t=4 last_x=7.5 r0=10 r1=11 r2=12 r3=13 r4=14 r5=15 r6=16 \
    r7=17 r8=18 r9=19 display_digits=4
# Values whose display texts are not exact; X is one that 11 significant digits hold.
EXACT="$WORK/exact.calc"
write_state "$EXACT" x=0.5 y=0.30000000000000004 z=3.141592653589793 t=-2.5e-300 r0=0.1 \
    r9=1e300 last_x=2.5e-7

check_table expect_result <<'CASES'
a sum                                | --no-state -k '2 3 +'            | 5.000000000
a sum times a negative number        | --no-state -k '2 3 + -1.5 *'     | -7.50000000
Enter copies X into Y                | --no-state -k '5 <Enter> *'      | 25.00000000
a number with an exponent            | --no-state -k 1E5                | 100000.0000
E is SCI, not an exponent            | --no-state -k '1234.5678 E5'     | 1.234568e+03
a number too long for the X line     | --no-state -k 12345678901234567890 | 1.2345678901e+19
f2 is FIX 2                          | --no-state -k 'f2 3'             | 3.00
FIX 0 rounds                         | --no-state -k '3 f0 2 /'         | 2
x<>y by its key                      | --no-state -k '1 2 \'            | 1.000000000
Backspace edits the entry            | --no-state -k '2 3 <BS> 4 +'     | 6.000000000
a number signed and erased to nothing | --no-state -k 'P 5m<BS>mm'     | -0.00000000
the same, ended by the text          | --no-state -k '2 5m<BS>m'        | 0.000000000
Backspace leaves a prompt without a warning | --no-state -k 'f<BS> 2' | 2.000000000
Esc ends the text there              | --no-state -k '2 <Esc> 1 0 /'    | 2.000000000
Esc at a prompt ends the text there  | --no-state -k '2 f <Esc> 1 0 /'  | 2.000000000
blanks of every kind separate tokens | --no-state -k $'2\t3\n+ \r4\v*\f' | 20.00000000
an empty text prints X               | --no-state -k ''                 | 0.000000000
the display digits of a state file   | --state "$FIX2" -k '2 3 +'       | 5.00
the SCI mode of a state file         | --state "$SCI3" -k ''            | 1.2346e+03
the SCI mode of a state file, after a sum | --state "$SCI3" -k '2 3 +'  | 5.0000e+00
FIX replaces the state file's SCI    | --state "$SCI3" -k 'f1'          | 1234.6
the registers of a state file        | --state "$STORED" -k '] 3 1 +'   | 14.0000

x is printed by default              | -s "$STORED" -k ''               | 1.0000
print x                              | -s "$STORED" -k '' -p x          | 1.0000
print stack, T first                 | -s "$STORED" -k '' --print stack | 4.000000000\n3.000000000\n2.000000000\n1.0000
print stack after a recall           | -s "$STORED" -k '] 3' -p stack   | 3.000000000\n2.000000000\n1.000000000\n13.0000
print stack in SCI                   | -s "$SCI3" -k '2' -p stack       | 0.000000000\n0.000000000\n1.2345678000e+03\n2.0000e+00
print lastx                          | -s "$STORED" -k '' --print=lastx | 7.500000000
print lastx after a sum              | --no-state -k '2 3 +' -p lastx   | 3.000000000
print registers                      | -s "$STORED" -k '' -p registers  | 10.00000000\n11.00000000\n12.00000000\n13.00000000\n14.00000000\n15.00000000\n16.00000000\n17.00000000\n18.00000000\n19.00000000
print registers after a store        | --no-state -k '2.5 [3 4 [+3' -p registers | 0.000000000\n0.000000000\n0.000000000\n6.500000000\n0.000000000\n0.000000000\n0.000000000\n0.000000000\n0.000000000\n0.000000000

exact X                              | --no-state --exact -k '1 8 /'    | 0.125
exact Y of a sum                     | --no-state --exact -k '0.1 0.2 + 1' -p stack | 0\n0\n0.30000000000000004\n1
exact Y of pi                        | --no-state --exact -k 'P 1' -p stack | 0\n0\n3.141592653589793\n1
exact X of a sum                     | --no-state --exact -k '0.1 0.2 +'   | 0.30000000000000004
exact X of pi                        | --no-state --exact -k 'P'         | 3.141592653589793
exact X of a third                   | --no-state --exact -k '1 3 /'     | 0.3333333333333333
exact lastx                          | -s "$EXACT" --exact -k '' -p lastx | 2.5e-7
exact numbers plain where short      | --no-state --exact -k '100000 2e5 1e21 .000001 1e-7' -p stack | 200000\n1e+21\n0.000001\n1e-7
exact X of a large whole number      | --no-state --exact -k '12345678901 1e9 *' | 12345678901000000000
exact registers                      | -s "$EXACT" --exact -k '' -p registers | 0.1\n0\n0\n0\n0\n0\n0\n0\n0\n1e+300
CASES

# Named keys inside a word; a "<" before no letter is the R->D key.
check_table expect_result <<'CASES'
Enter named inside a word            | --no-state -k '2<Enter>3+'       | 5.000000000
Esc named after FIX                  | --no-state -k '2 f<Esc> 1 0 /'   | 2.000000000
a named key between keys             | --no-state -k '12<BS>5'          | 15.00000000
a bare < is R->D                     | --no-state -k 'P <'              | 180.0000000
a < before a digit is R->D           | --no-state --exact -k '1 <2'     | 2
CASES

# A number word means that number, whatever follows it: one typed in another form than its
# word is entered before a word that would edit it, which then acts on X.
check_table expect_result <<'CASES'
m after an exponent typed as digits  | --no-state --exact -k '2e3 m'    | -2000
m after an exponent typed as one     | --no-state --exact -k '1.5e-12 m' | -1.5e-12
twice m after it                     | --no-state --exact -k '1.5e-12 m m' | 1.5e-12
a word that is no number, as keys    | --no-state --exact -k '2e3m'     | 0.002
e after it begins a number           | --no-state -k '2e3 e5' -p stack  | 0.000000000\n0.000000000\n2000.000000\n100000.0000
Backspace after it clears X          | --no-state --exact -k '7 2e3 <BS>' -p stack | 0\n0\n7\n0
m after it keeps Y whole            | --no-state --exact -k 'P 2e3 m' -p stack | 0\n0\n3.141592653589793\n-2000
a number as written goes on being typed | --no-state --exact -k '2 e3'  | 2000
Backspace edits a number as written  | --no-state --exact -k '12 <BS>'  | 1
m changes the sign of one as written | --no-state --exact -k '-12 m'    | 12
CASES

# Numbers at the limits of the entry line: a mantissa of 11 characters, a power of ten from
# -308 to 308 (from -999 to 999 for the entry's OVERFLOW and UNDERFLOW).
check_table expect_result <<'CASES'
ten digits below 1e-298              | --no-state --exact -k '1.23456789e-300' | 1.23456789e-300
digits after the point below 1e-308  | --no-state --exact -k '12e-309'  | 1.2e-308
a number below the normal doubles    | --no-state --exact -k '4.6e-317' | 4.6e-317
the smallest that the entry line types | --no-state --exact -k '1e-318' | 1e-318
eleven digits at 1e-298              | --no-state --exact -k '1.0000000001e-298' | 1.0000000001e-298
CASES
check_table expect_error <<'CASES'
eleven digits below 1e-298           | --no-state -k '1.2345678901e-299' | line 1, column 1: '1.2345678901e-299': a number that the entry line cannot type: below 1e-298 it takes fewer digits, and none below 1e-318
a double that no form types          | --no-state -k '3e-320'           | line 1, column 1: '3e-320': a number that the entry line cannot type: below 1e-298 it takes fewer digits, and none below 1e-318
below every double                   | --no-state -k '1e-330'           | line 1, column 1: '1e-330': UNDERFLOW
beyond every double                  | --no-state -k '1e400'            | line 1, column 1: '1e400': OVERFLOW
beyond the digits of the exponent    | --no-state -k '1e1010'           | line 1, column 1: '1e1010': a number out of the range that the entry line can type
an unknown name inside a word        | --no-state -k '2<Tab>3'          | line 1, column 2: '<Tab>' in '2<Tab>3': no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc>
a name without its >                 | --no-state -k '1<s'              | line 1, column 2: '<s' in '1<s': no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc> (a '<' before a letter begins a name: write '< s' for the key '<', then s)
the keys before an unknown name are typed | --no-state -k '1 0 / <Ent'  | line 1, column 5: '/': DIV BY ZERO
and the run stops at the name, printing nothing | --no-state -k '2 3 + <Ent 4' | line 1, column 7: '<Ent': no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc> (a '<' before a letter begins a name: write '< s' for the key '<', then s)
CASES

# Comments, for key files: a word that begins with # comments out the rest of its line.
input=$'# FIX 2, then a sum\nf2 # not typed: 1 0 /\n2 3 + #\n#\n4 *\n'
expect_result "comments in keys from a pipe" 20.00 --no-state -k -
input=""
expect_result "a comment in the text of -k" 2.000000000 --no-state -k '2 # 3 +'
check "a # inside a word is a key" 0 "23.00000000" \
    "rpncalc: warning: line 1, column 2: '#' in '2#3': the key is refused" --no-state -k '2#3'

check "print all" 0 "$(
    cat <<'ALL'
x 1.0000
y 2.000000000
z 3.000000000
t 4.000000000
last_x 7.500000000
r0 10.00000000
r1 11.00000000
r2 12.00000000
r3 13.00000000
r4 14.00000000
r5 15.00000000
r6 16.00000000
r7 17.00000000
r8 18.00000000
r9 19.00000000
command_code 36
error_shown 0
digit_lift 1
recall_lift 1
sci_mode 0
display_digits 4
ALL
)" "" -s "$STORED" -k '' -p all

check "print all, exact, after SCI" 0 "$(
    cat <<'ALL'
x 0.5
y 0.30000000000000004
z 3.141592653589793
t -2.5e-300
last_x 2.5e-7
r0 0.1
r1 0
r2 0
r3 0
r4 0
r5 0
r6 0
r7 0
r8 0
r9 1e+300
command_code 29
error_shown 0
digit_lift 1
recall_lift 1
sci_mode 1
display_digits 2
ALL
)" "" -s "$EXACT" --exact -k 'E2' -p all

# The screen: 80 x 25 as UTF-8 text, the main window with X as the X line shows it.
run --state "$FIX2" -k '2 3 +' -p screen
screen_problem=""
[ "$status" -eq 0 ] && [ ! -s "$WORK/err" ] || screen_problem="status $status, $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/out")" -eq 25 ] || screen_problem+=" not 25 lines;"
sed -n 2p "$WORK/out" | grep -qF "╔  RPN  SCIENTIFIC CALCULATOR  ╤" || screen_problem+=" no title;"
grep -qF "│  X: │5.00              │ │" "$WORK/out" || screen_problem+=" no X line;"
grep -qF "│  LASTx: 3.000000000      │" "$WORK/out" || screen_problem+=" no LASTx;"
grep -qF "║           R0: 0.000000000" "$WORK/out" || screen_problem+=" no registers;"
[ -z "$screen_problem" ] || {
    fail "print screen:$screen_problem"
    cat "$WORK/out" >&2
}

check_table expect_error <<'CASES'
division by zero names the key       | --no-state -k '1 0 /'            | line 1, column 5: '/': DIV BY ZERO
an error after the keys before it    | -s "$STORED" -k '5 1 0 / <Esc>'  | line 1, column 7: '/': DIV BY ZERO
the key that failed inside its word  | --no-state -k 'sin'              | line 1, column 2: 'i' in 'sin': DIV BY ZERO
a key after a named key in its word  | --no-state -k '2<Enter>0/'       | line 1, column 10: '/' in '2<Enter>0/': DIV BY ZERO
a key on a later line                | --no-state -k $'1\n\n  0 /'      | line 3, column 5: '/': DIV BY ZERO
an overflow                          | --no-state -k '1E200 <Enter> *'  | line 1, column 15: '*': OVERFLOW
a number word as a whole             | --no-state -k '1 1e999'          | line 1, column 3: '1e999': OVERFLOW
a square root of a negative number   | --no-state -k '4 m X'            | line 1, column 5: 'X': OUT OF RANGE
a store that divides by zero         | --no-state -k '0 [/3'            | line 1, column 5: '3' in '[/3': DIV BY ZERO
a text that ends inside FIX          | --no-state -k 'f'                | line 1, column 1: 'f': the text ends inside a prompt
a text that ends inside STO's second prompt | --no-state -k '9 [+'      | line 1, column 4: '+' in '[+': the text ends inside a prompt
a long word is cut to 40 characters  | --no-state -k '1 0 ///////////////////////////////////////////////////' | line 1, column 5: '/' in '///////////////////////////////////////…': DIV BY ZERO
a number with grouping commas        | --no-state -k '2 -1,234.5 +'     | line 1, column 3: '-1,234.5': a number with grouping commas; write it without them
a key name that names no key         | --no-state -k '1 <Tab>'          | line 1, column 3: '<Tab>': no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc>
a key's name spelt out               | --no-state -k '3 Enter 4 + 5 *'  | line 1, column 3: 'Enter': a key's name without its brackets; write <Enter> for the key
a character outside ASCII            | --no-state -k '2 é'              | line 1, column 3: 'é' (U+00E9): no key types this character
one inside a word, named as a character | --no-state -k '2 3×4'         | line 1, column 4: '×' (U+00D7) in '3×4': no key types this character
a byte that begins no character      | --no-state -k $'2 \xC3'           | line 1, column 3: byte 0xC3: no key types this character
a control character, quoted          | --no-state -k $'1\e]2;x\a'       | line 1, column 2: '\x1B' (U+001B) in '1\x1B]2;x\x07': no key types this character
CASES

check_table expect_refusal <<'CASES'
an unknown key                       | --no-state -k 'Q'                | 0.000000000 | line 1, column 1: 'Q': the key is refused
a second point                       | --no-state -k '1.2.3'            | 1.230000000 | line 1, column 4: '.' in '1.2.3': the key is refused
the run goes on after a refusal      | --no-state -k '5 <Enter> K 2 *'  | 10.00000000 | line 1, column 11: 'K': the key is refused
a digit past a full number           | --no-state -k '100 123456789012+' --exact | 12345679001 | line 1, column 16: '2' in '123456789012+': the digit is dropped: the number is full
a digit past a signed exponent       | --no-state -k '1em123<Enter>' --exact | 1e-12 | line 1, column 6: '3' in '1em123<Enter>': the digit is dropped: the number is full
a digit past three exponent digits   | --no-state -k '1e1234m<Enter>' --exact | 1e-123 | line 1, column 6: '4' in '1e1234m<Enter>': the digit is dropped: the number is full
CASES
check "digits dropped in one word, counted" 0 "12345679001" \
    "rpncalc: warning: line 1, column 16: '2' in '123456789012345+': 4 digits dropped: the number is full" \
    --no-state -k '100 123456789012345+' --exact
# One warning for each word with refused keys, with their count and the first one's place;
# with --strict the first stops the run.
check "refused keys in two words" 0 "2.000000000" "rpncalc: warning: line 1, column 2: 'Q' in '1QQ': 2 keys refused
rpncalc: warning: line 2, column 1: 'K': the key is refused" --no-state -k $'1QQ\nK 2'
input=$(head -c 1000000 /dev/zero | tr '\0' Q)
check "a word of a million refused keys gives one short line" 0 "0.000000000" \
    "rpncalc: warning: line 1, column 1: 'Q' in '$(printf 'Q%.0s' {1..39})…': 1000000 keys refused" \
    --no-state -k -
input=""

# A key outside a prompt's set: the screen passes over it silently, a run without a screen
# warns of it as of a refused key.
check_table expect_refusal <<'CASES'
a letter at FIX                      | --no-state -k 'fx3 1.5'          | 1.500       | line 1, column 2: 'x' in 'fx3': the key is passed over by the prompt
a word of its own at FIX             | --no-state -k 'f Q 2'            | 0.00        | line 1, column 3: 'Q': the key is passed over by the prompt
a point at SCI                       | --no-state -k '3 E.2'            | 3.000e+00   | line 1, column 4: '.' in 'E.2': the key is passed over by the prompt
a letter at STO's first key          | --no-state -k '5 [a1 0 ]1'       | 5.000000000 | line 1, column 4: 'a' in '[a1': the key is passed over by the prompt
an operation at STO's digit          | --no-state -k '5 [+-1 0 ]1'      | 5.000000000 | line 1, column 5: '-' in '[+-1': the key is passed over by the prompt
a letter at RCL                      | --no-state -k '7 [3 ]q3'         | 7.000000000 | line 1, column 7: 'q' in ']q3': the key is passed over by the prompt
CASES
check "keys passed over and refused in one word, each counted" 0 "2.0" \
    "rpncalc: warning: line 1, column 1: 'Q' in 'QQfxy1': 2 keys refused
rpncalc: warning: line 1, column 4: 'x' in 'QQfxy1': 2 keys passed over by the prompt" \
    --no-state -k 'QQfxy1 2'
# Keys of two kinds taking turns in one word still give one warning for each kind, so that
# a long word gives a line or two and not a line for each key.
check "refused and dropped keys taking turns, each kind counted once" 0 "1.2345678901e+10" \
    "rpncalc: warning: line 1, column 12: 'q' in '12345678901$(printf 'q2%.0s' {1..14})…': 20 keys refused
rpncalc: warning: line 1, column 13: '2' in '12345678901$(printf 'q2%.0s' {1..14})…': 20 digits dropped: the number is full" \
    --no-state -k "12345678901$(printf 'q2%.0s' {1..20})"
expect_result "--strict passes a text without refusals" 5.000000000 --strict --no-state -k '2 3 +'

# The text from standard input, a pipe, read to its end.
input=$'2 3\n+\n4 *\n'
expect_result "keys from a pipe" 20.00000000 --no-state -k -
input="0$(printf ' 1 +%.0s' {1..20000})"
expect_result "a long text from a pipe" 20000.00000 --no-state -k -
input="1 0 /"
expect_error "an error in keys from a pipe" "line 1, column 5: '/': DIV BY ZERO" --no-state -k -
# The text is read in blocks of 1024 bytes: a number that runs over from one into the next is
# one word.
input="0$(printf ' 1 +%.0s' {1..255}) 12345 +"
expect_result "a word across two reads of a pipe" 12600.00000 --no-state -k -
input=$'\xEF\xBB\xBF2 3 +\r4 *\r'
expect_result "a file that begins with a byte-order mark, its lines ending in CR" 20.00000000 \
    --no-state -k -
input=$'1\r2\r0 /\r'
expect_error "its lines counted" "line 3, column 3: '/': DIV BY ZERO" --no-state -k -
input=""
expect_result "no keys from a pipe" 0.000000000 --no-state -k -
# The text is typed as it is read: an Esc ends a text that has no end.
(echo '2 3 + <Esc>' && yes '1 +') |
    timeout 60 setsid -w "$BIN" --no-state -k - >"$WORK/out" 2>"$WORK/err"
status=${PIPESTATUS[1]}
[ "$status" -eq 0 ] && [ "$(cat "$WORK/out")" = 5.000000000 ] && [ ! -s "$WORK/err" ] ||
    fail "an Esc in a text without end: status $status, $(head -c 300 "$WORK/out" "$WORK/err")"
# A text that stays open without more to read is typed as far as it has come, its last word
# too: only a number's word waits for the next one, which tells what the blank after it types.
mkfifo "$WORK/open-text"
exec 3<>"$WORK/open-text"
echo '2 3 + <Esc>' >&3
timeout 60 "$BIN" --no-state -k - <"$WORK/open-text" >"$WORK/out" 2>"$WORK/err"
status=$?
exec 3>&-
[ "$status" -eq 0 ] && [ "$(cat "$WORK/out")" = 5.000000000 ] && [ ! -s "$WORK/err" ] ||
    fail "an Esc in a text that stays open: status $status, $(head -c 300 "$WORK/out" "$WORK/err")"

# A word larger than the memory that the run may take is typed as it is read, all of it, with
# one warning for its keys. A build with AddressSanitizer reserves far more address space than
# the limit: there the case is passed over.
if ! grep -q __asan_init "$BIN"; then
    head -c 150000000 /dev/zero | tr '\0' Q |
        (ulimit -v 100000 && exec setsid -w "$BIN" --no-state -k -) >"$WORK/out" 2>"$WORK/err"
    status=${PIPESTATUS[2]}
    [ "$status" -eq 0 ] && [ "$(cat "$WORK/out")" = 0.000000000 ] &&
        cmp -s "$WORK/err" <(echo "rpncalc: warning: line 1, column 1: 'Q' in '$(printf 'Q%.0s' {1..39})…': 150000000 keys refused") ||
        fail "a word larger than the memory: status $status, $(head -c 300 "$WORK/err")"
fi

# A read error stops the run, as an error in the text does.
input_file=/
expect_error "standard input that cannot be read" \
    "cannot read standard input: Is a directory" --no-state -k -
input_file=""

# No terminal is needed: not one whose type is unknown, nor one that cannot move the cursor,
# on which the full screen refuses to start.
TERM=no-such-terminal expect_result "an unknown TERM" 5.000000000 --no-state -k '2 3 +'
TERM=dumb expect_result "a dumb TERM" 5.000000000 --no-state -k '2 3 +'

expect_no_files "runs without --save"
finish
