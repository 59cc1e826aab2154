# The keyboard as xterm, rxvt-unicode or st sends it from X key events: the numeric keypad
# with NumLock on and off, in the numeric keypad mode that the calculator sets and in the
# application mode that a terminal may be left in; editing keys and keys with modifiers, which
# the calculator has no use for (one bell each, the entry unchanged); both forms of Backspace;
# pastes from the PRIMARY selection. Each case starts the calculator afresh, types its keys,
# ends it with Esc and reads X back from the state file it saved.
# The terminal is the second argument: xterm, urxvt or st.
. "$(dirname "$0")/lib.sh"

terminal=${2:-}
case $terminal in
xterm) column=1 ;;
urxvt) column=2 ;;
st) column=3 ;;
*)
    echo "usage: $0 path/to/rpncalc xterm|urxvt|st" >&2
    exit 2
    ;;
esac
command -v $terminal >/dev/null || skip "$terminal is not installed"
start_x_server
read_keypad_keycodes

# Keys of the table: KP0 to KP9 and KP. are the keypad's digits and point (by keycode);
# any other name is an X keysym, with modifiers as xdotool writes them (ctrl+Up).
x_keys() {
    local key
    for key in "$@"; do
        case $key in
        KP.) echo "${keypad_keycodes[KP_Decimal]}" ;;
        KP[0-9]) echo "${keypad_keycodes[KP_${key#KP}]}" ;;
        *) echo "$key" ;;
        esac
    done
}

# The resources of each terminal for a Backspace that sends BS (^H) or DEL (^?), one argument
# a line; st has only DEL. xterm sends the pty's erase character unless backarrowKeyIsErase is
# off; urxvt's backspaceKey is the string to send, DEC for DEL.
backspace_resources() {
    case $1:$2 in
    xterm:BS) printf '%s\n' -xrm 'XTerm*backarrowKeyIsErase: false' -xrm 'XTerm*backarrowKey: true' ;;
    xterm:DEL) printf '%s\n' -xrm 'XTerm*backarrowKeyIsErase: false' -xrm 'XTerm*backarrowKey: false' ;;
    urxvt:BS) printf '%s\n' -xrm "URxvt.backspaceKey: $(printf '\b')" ;;
    urxvt:DEL) printf '%s\n' -xrm 'URxvt.backspaceKey: DEC' ;;
    esac
}

# The keypad's arithmetic, 9 Enter 3 / 4 * 2 - 1 + (11), then all its digit keys and its point
# from 7 to ., added to it.
arithmetic="9 KP_Enter 3 KP_Divide 4 KP_Multiply 2 KP_Subtract 1 KP_Add"
digits="KP7 KP8 KP9 KP4 KP5 KP6 KP1 KP2 KP3 KP0 KP. KP_Add"

# run_case TERMINAL NAME NUMLOCK MODE BACKSPACE SELECTION KEYS EXPECTED: EXPECTED is X and the
# number of bells, "X/BELLS"; "-" skips the case on this terminal. MODE "app" sends DECKPAM to
# the terminal once the calculator waits, then a request for the cursor's place, whose answer
# is a sequence of no key and rings one bell: by then the terminal has taken DECKPAM.
run_case() {
    local terminal=$1 name=$2 numlock=$3 mode=$4 backspace=$5 selection=$6 keys=$7
    local expected_x=${8%/*} expected_bells=${8#*/}
    [ "$8" = - ] && return
    [ "$numlock" = - ] || set_numlock "$numlock"
    local resources=()
    [ "$backspace" = - ] || mapfile -t resources < <(backspace_resources "$terminal" "$backspace")
    local selection_pid=""
    if [ "$selection" != - ]; then
        printf '%s' "$selection" | xclip -selection primary -quiet >/dev/null 2>&1 &
        selection_pid=$!
        started_pids+=($selection_pid)
    fi
    : >"$WORK/bells"
    start_terminal "$terminal" "${resources[@]}" || return
    if [ "$mode" = app ]; then
        write_to_terminal '\033=\033[6n'
        wait_until bells_reached 1 || fail "$terminal, $name: no answer to the request"
    fi
    local key
    for key in $(x_keys $keys); do
        case $key in
        middle-click) xdotool mousemove --window "$window" 100 100 click 2 ;;
        *) xdotool key "$key" ;;
        esac
    done
    wait_until bells_reached "$expected_bells"
    end_calculator
    [ -n "$selection_pid" ] && kill "$selection_pid" 2>/dev/null
    local x bells
    x=$(saved_x)
    bells=$(bell_count)
    [ "$x/$bells" = "$expected_x/$expected_bells" ] ||
        fail "$terminal, $name: X $x with $bells bell(s), not $expected_x with $expected_bells"
}

# Per terminal, X and the bells that the keys leave. With NumLock on, all three send the
# keypad's characters in both modes. With NumLock off its digits are editing keys, except
# where the terminal sends their application codes: urxvt for all of them in application mode,
# st for 8, 4, 6 and 2; keypad 5 is Esc [ E, which types 5, in xterm and st, and nothing in
# urxvt; st sends Esc [ 4 h and Esc [ P for keypad 0 and point in the numeric mode.
cases() {
    cat <<CASES
keypad, NumLock on          | on  | num | -   | -      | $arithmetic $digits | 7894561241/0 | 7894561241/0 | 7894561241/0
keypad, NumLock on, DECKPAM | on  | app | -   | -      | $arithmetic $digits | 7894561241/1 | 7894561241/1 | 7894561241/1
keypad, NumLock off         | off | num | -   | -      | $arithmetic $digits | 16/10 | 11/10 | 16/10
keypad, NumLock off, DECKPAM | off | app | -  | -      | $arithmetic $digits | 16/11 | 7894561241/1 | 84573/7
editing keys                | on  | num | -   | -      | 5 Home End Insert Delete Prior Next Up Down Left Right F1 F10 1 Return | 51/12 | 51/12 | 51/12
keys with modifiers         | on  | num | -   | -      | 5 ctrl+Up shift+Up alt+Left ctrl+shift+Home ctrl+Delete shift+F5 ctrl+F12 alt+x 1 Return | 51/8 | 51/8 | 51/7
Backspace as BS             | -   | -   | BS  | -      | 1 2 BackSpace 3 Return | 13/0 | 13/0 | -
Backspace as DEL            | -   | -   | DEL | -      | 1 2 BackSpace 3 Return | 13/0 | 13/0 | 13/0
paste with shift+Insert     | -   | -   | -   | 2 3 +  | shift+Insert | 5/0 | 5/0 | 5/0
paste with a middle click   | -   | -   | -   | 6 7 *  | middle-click | 42/0 | 42/0 | 42/0
a refused paste             | -   | -   | -   | 1,234.5 | shift+Insert 9 Return | 9/1 | 9/1 | 9/1
CASES
}

trim() { sed -E 's/^ +//; s/ +$//' <<<"$1"; }
while IFS='|' read -r name numlock mode backspace selection keys xterm urxvt st; do
    fields=("$xterm" "$urxvt" "$st")
    run_case "$terminal" "$(trim "$name")" "$(trim "$numlock")" "$(trim "$mode")" \
        "$(trim "$backspace")" "$(trim "$selection")" "$(trim "$keys")" \
        "$(trim "${fields[column - 1]}")"
done < <(cases)
finish
