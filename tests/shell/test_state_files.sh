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
    "rpncalc: line 1, column 5: '/': DIV BY ZERO" --save -k '1 0 /'
expect_untouched "a run with --save that stopped at an error" "$STATE_FILE"
check "a strict run that stops at a refused key saves nothing" 1 "" \
    "rpncalc: line 1, column 3: 'Q': the key is refused" --save --strict -k '1 Q'
expect_untouched "a strict run with --save that stopped at a refused key" "$STATE_FILE"
check "a text that ends inside a prompt saves nothing" 1 "" \
    "rpncalc: line 1, column 3: 'f': the text ends inside a prompt" --save -k '5 f'
expect_untouched "a run with --save that ended inside a prompt" "$STATE_FILE"
check "a run that stops at a word that cannot be typed saves nothing" 1 "" \
    "rpncalc: line 2, column 1: '<Tab>': no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc>" \
    --save -k $'2 [1 f2\n<Tab>'
expect_untouched "a run with --save that typed keys before a word that cannot be typed" \
    "$STATE_FILE"
check "--no-state starts from zeros" 0 "0.000000000" "" --no-state -k '] 3'
expect_untouched "a run with --no-state" "$STATE_FILE"
check "--no-save reads the state" 0 "1.2346e+03" "" --no-save -k ''
check "--no-save saves nothing" 0 "7.0000e+00" "" --no-save -k '7 <Esc>'
expect_untouched "a run with --no-save" "$STATE_FILE"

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

# The end of the line that refuses a --save run whose state could not be saved.
did_not_start="; the calculator did not start: use --state with another file, or leave out --save to run without saving"

# A file named with --state that is not a state file by its size or by its 16-bit fields (a
# document given by mistake) is neither read nor saved over: a run that reads it starts from
# zeros and says why, status 1; a --save run does not start. Each holds a state with X = 42 at
# its start, which a read would bring in.
for size in 1 131 133 900 text; do
    write_state foreign.calc x=42
    if [ "$size" = text ]; then
        printf '%0131d\n' 0 | tr 0 x >foreign.calc
        why="its command code reads 30840, not 0 to 40"
    else
        head -c "$size" <(cat foreign.calc /dev/zero) >foreign.calc.sized
        mv foreign.calc.sized foreign.calc
        why="$size bytes, not 132"
    fi
    remember foreign.calc
    check "a --state file of $size bytes" 1 "0.000000000" \
        "rpncalc: 'foreign.calc' is not a state file ($why): the calculator started from zeros and left the file as it was" \
        --state foreign.calc -k ''
    check "a --save run with a --state file of $size bytes" 1 "" \
        "rpncalc: 'foreign.calc' is not a state file ($why)$did_not_start" \
        --state foreign.calc --save -k 1
    expect_untouched "a --save run with a --state file of $size bytes" foreign.calc
done
# A --state file replaced by a document while the run reads its keys is not saved over either.
# The pipe holds 64 kB, so the blanks are read, after the state file, before it is replaced.
write_state replaced.calc x=42
mkfifo keys.fifo
{
    printf '5'
    head -c 100000 /dev/zero | tr '\0' ' '
    echo notes >replaced.calc
    printf ' 6'
} >keys.fifo &
input_file=keys.fifo
check "a --state file replaced during the run" 1 "6.000000000" \
    "rpncalc: the state could not be saved to 'replaced.calc': it is no longer a state file (6 bytes, not 132), and was left as it is" \
    --state replaced.calc --save -k -
input_file=""
wait
[ "$(cat replaced.calc)" = notes ] || fail "a save wrote over a document put in place of its --state file"
: >empty.calc
check "an empty --state file is a new session's" 0 "7.000000000" "" --state empty.calc --save -k 7
expect_state "--save to an empty --state file" empty.calc x=7
# The default file is the program's own: a damaged one is read as far as it goes and rewritten.
write_state "$STATE_FILE" x=42
head -c 900 <(cat "$STATE_FILE" /dev/zero) >"$WORK/damaged" && mv "$WORK/damaged" "$STATE_FILE"
check "a damaged default state file is read" 0 "42.00000000" "" --save -k ''
expect_state "--save over a damaged default state file" "$STATE_FILE" x=42

# A save keeps the permission bits of the file it replaces; a file without its owner's write
# bit is not replaced (status 1, with a message), root's runs included.
while IFS='|' read -r what before after status; do
    [[ $what =~ ^[[:space:]]*(#|$) ]] && continue
    what=$(trimmed "$what")
    read -r before after status <<<"$before $after $status"
    rm -f modes.calc
    if [ "$before" != none ]; then
        # Without the lift flag, the 5 typed replaces X.
        write_state modes.calc x=3 digit_lift=0
        chmod "$before" modes.calc
        remember modes.calc
    fi
    if [ "$status" = 0 ]; then
        check "a save over $what" 0 "5.000000000" "" --state modes.calc --save -k 5
        expect_state "a save over $what" modes.calc x=5
    else
        check "a save over $what" 1 "" \
            "rpncalc: the state cannot be saved to 'modes.calc': Permission denied$did_not_start" \
            --state modes.calc --save -k 5
        expect_untouched "a save over $what" modes.calc
    fi
    mode=$(stat -c %a modes.calc)
    [ "$mode" = "$after" ] || fail "a save over $what left mode $mode, not $after"
done <<'CASES'
# what                | mode before | mode after | status
no file               | none        | 600        | 0
a file of mode 0600   | 600         | 600        | 0
a file of mode 0644   | 644         | 644        | 0
a file of mode 0640   | 640         | 640        | 0
a read-only file      | 444         | 444        | 1
a file only read by its owner | 400 | 400        | 1
CASES
[ -z "$(ls -A | grep rpncalc-)" ] || fail "the saves left temporary files: $(ls -A)"

# A save keeps the file's owner and group: as root, another user's file stays theirs; a user
# who is not root cannot keep another's file as theirs, so their --save run does not start.
if [ "$(id -u)" -eq 0 ]; then
    shared="$WORK/shared"
    chmod o+x "$WORK"
    mkdir -m 1777 "$shared"
    write_state "$shared/theirs.calc" x=3 digit_lift=0
    chown nobody:nogroup "$shared/theirs.calc"
    chmod 640 "$shared/theirs.calc"
    check "root saves another user's file" 0 "5.000000000" "" \
        --state "$shared/theirs.calc" --save -k 5
    [ "$(stat -c '%U:%G %a' "$shared/theirs.calc")" = "nobody:nogroup 640" ] ||
        fail "root's save gave nobody's file to $(stat -c '%U:%G %a' "$shared/theirs.calc")"
    write_state "$shared/roots.calc" x=3
    chmod 666 "$shared/roots.calc"
    remember "$shared/roots.calc"
    cp "$BIN" "$shared/rpncalc"
    (
        BIN="$shared/run"
        printf '#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups %s "$@"\n' \
            "$shared/rpncalc" >"$BIN"
        chmod +x "$BIN"
        check "a user's save of root's file" 1 "" \
            "rpncalc: the state cannot be saved to '$shared/roots.calc': it belongs to another user (uid 0), and a save by uid 65534 would take it from its owner$did_not_start" \
            --state "$shared/roots.calc" --save -k 5
        exit "$failures"
    ) || failures=$((failures + $?))
    expect_untouched "a user's save of root's file" "$shared/roots.calc"
    [ -z "$(ls -A "$shared" | grep rpncalc-)" ] || fail "a refused save left temporary files"
    # Root's first save in another user's home (sudo with HOME kept) makes the state file and
    # its folders theirs: of root's, the user could neither read the file nor save it again.
    mkdir "$shared/home"
    chown nobody:nogroup "$shared/home"
    (
        unset XDG_STATE_HOME
        export HOME="$shared/home"
        check "root's first save in another user's home" 0 "6.000000000" "" --save -k 6
        exit "$failures"
    ) || failures=$((failures + $?))
    owners=$(cd "$shared/home" && find .local -exec stat -c '%n %U:%G %a' {} + | sort)
    [ "$owners" = ".local nobody:nogroup 700
.local/state nobody:nogroup 700
.local/state/rpncalc nobody:nogroup 700
.local/state/rpncalc/calc.\$\$\$ nobody:nogroup 600" ] ||
        fail "root's first save in nobody's home made: $owners"
    # So is what such a save leaves when it is killed: root's next start there removes it.
    folder="$shared/home/.local/state/rpncalc"
    rm "$folder/"'calc.$$$'
    for owner in nobody daemon; do
        head -c 132 /dev/zero >"$folder/"'.calc.$$$.rpncalc-'"$owner"
        chown "$owner" "$folder/"'.calc.$$$.rpncalc-'"$owner"
        chmod 600 "$folder/"'.calc.$$$.rpncalc-'"$owner"
    done
    (
        unset XDG_STATE_HOME
        export HOME="$shared/home"
        check "root's start in another user's home" 0 "1.000000000" "" -k 1
        exit "$failures"
    ) || failures=$((failures + $?))
    [ "$(ls -A "$folder")" = '.calc.$$$.rpncalc-daemon' ] ||
        fail "root's start in nobody's home left: $(ls -A "$folder")"
fi

# --save makes the default file where there is none; an Esc in the text ends the run there.
rm -r "$XDG_STATE_HOME/rpncalc"
check "--save writes the default state file" 0 "7.000000000" "" --save -k '7 <Esc> 8'
expect_state "--save to the default place" "$STATE_FILE" x=7
[ "$(ls -A "$XDG_STATE_HOME/rpncalc")" = 'calc.$$$' ] ||
    fail "--save left files beside the state file: $(ls -A "$XDG_STATE_HOME/rpncalc")"
# The folders that it makes are the owner's to write, whatever the umask: one of mode 0500
# would refuse this save, and every later one, to a user who is not root.
rm -r "$XDG_STATE_HOME"
(umask 0277 && check "--save under the umask 0277" 0 "7.000000000" "" --save -k 7) ||
    failures=$((failures + 1))
for folder in "$XDG_STATE_HOME" "$XDG_STATE_HOME/rpncalc"; do
    mode=$(stat -c %a "$folder")
    [ "$mode" = 700 ] || fail "a save under the umask 0277 made $folder with mode $mode"
done

# The cleanup at start removes only what a save cut short left: files of the user's that look
# alike stay, whatever their name.
mkdir "$WORK/cleanup"
cd "$WORK/cleanup" || exit 2
echo precious >taxes.calc.backup
echo v2 >taxes.calc.2024v1
touch -d '-1 hour' taxes.calc.backup taxes.calc.2024v1
check "a start beside the user's files" 0 "1.000000000" "" --state taxes.calc -k 1
[ "$(cat taxes.calc.backup taxes.calc.2024v1)" = $'precious\nv2' ] ||
    fail "the start removed the user's taxes.calc.backup or taxes.calc.2024v1"
# Leftovers, each failing one condition of an abandoned save's temporary file (a regular file
# of this user with the temporary name of this state file, mode 0600, 0 or 132 bytes, that no
# process holds locked), and three that meet all of them, whatever their age.
while IFS='|' read -r what name mode size age kind owner expected; do
    [[ $what =~ ^[[:space:]]*(#|$) ]] && continue
    read -r name mode size age kind owner expected <<<"$name $mode $size $age $kind $owner $expected"
    if [ "$owner" = nobody ] && [ "$(id -u)" -ne 0 ]; then
        continue # only root can give a file to another user
    fi
    target=$name
    [ "$kind" = link ] && target="$name.target"
    head -c "$size" /dev/zero >"$target"
    chmod "$mode" "$target"
    [ "$kind" = link ] && ln -s "$target" "$name"
    [ "$owner" = nobody ] && chown nobody "$target"
    touch -h -d "-$age seconds" "$name"
    [ "$kind" = link ] && touch -d "-$age seconds" "$target"
    if [ "$kind" = locked ]; then
        # A save on its way holds its file locked until it ends: here the shell does.
        exec {held}<"$name"
        flock "$held"
    fi
    cases+=("$(trimmed "$what")|$name|$expected")
done <<'CASES'
# what                         | name                         | mode | size | age  | kind | owner  | expected
an abandoned save              | .taxes.calc.rpncalc-a1B2c3   | 600  | 132  | 3600 | file | user   | removed
one abandoned before it wrote  | .taxes.calc.rpncalc-ZZZZZZ   | 600  | 0    | 3600 | file | user   | removed
the old temporary name         | taxes.calc.a1B2c3            | 600  | 132  | 3600 | file | user   | kept
another file's temporary name  | .notes.calc.rpncalc-a1B2c3   | 600  | 132  | 3600 | file | user   | kept
five random characters         | .taxes.calc.rpncalc-a1B2c    | 600  | 132  | 3600 | file | user   | kept
a link to such a file          | .taxes.calc.rpncalc-l1nk00   | 600  | 132  | 3600 | link | user   | kept
another user's                 | .taxes.calc.rpncalc-n0b0dy   | 600  | 132  | 3600 | file | nobody | kept
mode 0644                      | .taxes.calc.rpncalc-m0de64   | 644  | 132  | 3600 | file | user   | kept
131 bytes                      | .taxes.calc.rpncalc-s1ze31   | 600  | 131  | 3600 | file | user   | kept
1 byte                         | .taxes.calc.rpncalc-s1ze01   | 600  | 1    | 3600 | file | user   | kept
a young one                    | .taxes.calc.rpncalc-y0ung0   | 600  | 132  | 0    | file | user   | removed
a save on its way, held locked | .taxes.calc.rpncalc-l0ck3d   | 600  | 132  | 3600 | locked | user | kept
CASES
mkdir .taxes.calc.rpncalc-f0ld3r
touch -d '-1 hour' .taxes.calc.rpncalc-f0ld3r
cases+=("a folder|.taxes.calc.rpncalc-f0ld3r|kept")
check "a start with leftovers" 0 "1.000000000" "" --state taxes.calc -k 1
for entry in "${cases[@]}"; do
    IFS='|' read -r what name expected <<<"$entry"
    if [ -e "$name" ] || [ -L "$name" ]; then found=kept; else found=removed; fi
    [ "$found" = "$expected" ] || fail "the start $found $what ($name)"
done
[ -e .taxes.calc.rpncalc-l1nk00.target ] || fail "the start removed a link's target"
exec {held}<&-
cd "$WORK/cwd" || exit 2

# Only the default state folder is made: a missing folder of a --state file fails the save,
# and nothing is made.
check "--save to a --state file in a missing folder" 1 "" \
    "rpncalc: the state cannot be saved to 'no/such/dir/f': No such file or directory$did_not_start" \
    --state no/such/dir/f --save -k 1
[ -e no ] && fail "a save to a --state file in a missing folder made folders"
check "a --state file in a missing folder without --save" 0 "1.000000000" "" \
    --state no/such/dir/f -k 1

# A disk with no room for a state file: a --save run does not start, as the full screen does
# not, for its save would fail at the end (here a full file system of the test's own mount
# namespace, where one can be had).
if unshare -rm true 2>/dev/null; then
    mkdir "$WORK/full"
    timeout 10 unshare -rm sh -c 'mount -t tmpfs -o size=4k tmpfs "$0" &&
        head -c 4096 /dev/zero >"$0/filler"; cd "$0" && exec "$@"' "$WORK/full" \
        "$BIN" --state s --save -k 1 </dev/null >"$WORK/out" 2>"$WORK/err"
    status=$?
    [ "$status" = 1 ] && [ ! -s "$WORK/out" ] &&
        [ "$(cat "$WORK/err")" = "rpncalc: the state cannot be saved to 's': No space left on device$did_not_start" ] ||
        fail "a --save run on a full disk: status $status, $(cat "$WORK/out" "$WORK/err")"
else
    echo "skipped: no mount namespace for a full disk"
fi

# With no place for the default state file, a --save run says so; a run that only reads starts
# from zeros.
(
    # The runs go through env, which unsets the variables for the calculator alone.
    rpncalc=$BIN
    BIN=$(command -v env)
    check "--save with no place for the state file" 1 "" \
        "rpncalc: no place for the state file, as neither XDG_STATE_HOME (an absolute path) nor HOME is set$did_not_start" \
        -u HOME XDG_STATE_HOME=relative "$rpncalc" --save -k 1
    check "a run with no place for the state file" 0 "1.000000000" "" \
        -u HOME -u XDG_STATE_HOME "$rpncalc" -k 1
    exit "$failures"
) || failures=$((failures + $?))

# --no-state writes nothing where there is nothing yet.
rm -r "$XDG_STATE_HOME/rpncalc"
check "--no-state writes no state file" 0 "5.000000000" "" --no-state -k '2 3 +'
expect_no_files "a run with --no-state"
finish
