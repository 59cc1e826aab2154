# The state file of runs with --keys: read at the start, from the default place or from
# --state FILE; left as it was, byte for byte and inode, unless --save is given and the run
# ends without an error; ignored with --no-state, which writes nothing.
. "$(dirname "$0")/lib.sh"

# expect_state WHAT FILE NAME=VALUE...: the state file holds these fields, and every field
# not named holds what a run from zeros leaves.
expect_state() {
    local what=$1 file=$2
    shift 2
    write_state "$WORK/expected.calc" "$@"
    [ -f "$file" ] || {
        fail "$what wrote no $file"
        return
    }
    cmp -s <(read_state "$file") <(read_state "$WORK/expected.calc") || {
        fail "$what wrote $file as"
        diff <(read_state "$WORK/expected.calc") <(read_state "$file") >&2
    }
}

# The default state file, in SCI 3: runs without --save read it and leave it alone.
write_state "$STATE_FILE" x=1234.5678 y=2 r3=13 sci_mode=1 display_digits=3
remember "$STATE_FILE"
check "the default state file is read" 0 "1.2346e+03" "" -k ''
expect_untouched "a run without --save" "$STATE_FILE"
check "a run that stops at an error saves nothing" 1 "" \
    "rpncalc: '/' (character 5): DIV BY ZERO" --save -k '1 0 /'
expect_untouched "a run with --save that stopped at an error" "$STATE_FILE"
check "a strict run that stops at a refused key saves nothing" 1 "" \
    "rpncalc: 'Q' (character 3): the key 'Q' is refused" --save --strict -k '1 Q'
expect_untouched "a strict run with --save that stopped at a refused key" "$STATE_FILE"
check "a text that ends inside a prompt saves nothing" 1 "" \
    "rpncalc: 'f' (character 3): the text ends inside a prompt" --save -k '5 f'
expect_untouched "a run with --save that ended inside a prompt" "$STATE_FILE"
check "--no-state starts from zeros" 0 "0.000000000" "" --no-state -k '] 3'
expect_untouched "a run with --no-state" "$STATE_FILE"

# --state FILE instead of the default one.
TAXES="$WORK/cwd/taxes.calc"
write_state "$TAXES" x=42 display_digits=2
check "--state FILE is read, not the default file" 0 "42.00" "" --state taxes.calc -k ''
expect_untouched "a run with --state" "$STATE_FILE"
check "--state FILE is saved with --save" 0 "5.0000" "" \
    --state taxes.calc --save -k '2 3 + f4 [1'
# The run ends as its last command, STO (code 30), left the calculator.
expect_state "--save" "$TAXES" x=5 y=42 r1=5 last_x=3 display_digits=4 command_code=30
expect_untouched "a run with --save to another file" "$STATE_FILE"
check "a saved state is read back" 0 "5.0000" "" -s taxes.calc -k ''
check "--state of a file that does not exist starts from zeros" 0 "0.000000000" "" \
    --state new.calc -k ''
[ -e new.calc ] && fail "a run without --save made its --state file"

# --save makes the default file where there is none; an Esc in the text ends the run there.
rm -r "$XDG_STATE_HOME/rpncalc"
check "--save writes the default state file" 0 "7.000000000" "" --save -k '7 <Esc> 8'
expect_state "--save to the default place" "$STATE_FILE" x=7
[ "$(ls -A "$XDG_STATE_HOME/rpncalc")" = 'calc.$$$' ] ||
    fail "--save left files beside the state file: $(ls -A "$XDG_STATE_HOME/rpncalc")"

# --no-state writes nothing where there is nothing yet.
rm -r "$XDG_STATE_HOME/rpncalc"
check "--no-state writes no state file" 0 "5.000000000" "" --no-state -k '2 3 +'
expect_no_files "a run with --no-state"
finish
