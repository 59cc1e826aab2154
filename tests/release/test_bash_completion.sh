# The bash completion as bash-completion loads it: what it offers after a few prefixes of
# options, for --print (as the program lists its forms) and for --state (files and folders).
. "$(dirname "$0")/lib.sh"

BASH_COMPLETION=/usr/share/bash-completion/bash_completion
[ -r "$BASH_COMPLETION" ] || {
    fail "bash-completion is not installed ($BASH_COMPLETION)"
    finish
}

mkdir -p "$WORK/cwd/sessions"
touch "$WORK/cwd/taxes.calc" "$WORK/cwd/travel.calc"
cd "$WORK/cwd" || exit 2

# The words that the completion offers for a command line whose last word is being typed,
# sorted, on one line.
completions_for() {
    bash --norc --noprofile -c '
        . "$1"
        . "$2"
        COMP_LINE=$3
        COMP_POINT=${#COMP_LINE}
        # As bash splits the line: at blanks, and "=" a word of its own.
        read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _rpncalc rpncalc "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' \
        bash "$BASH_COMPLETION" "$SOURCE/completions/rpncalc.bash" "$1" | sort | paste -sd ' '
}

# <> at the end of a line stands for the blank after its last word.
trim() { sed -E 's/^ +//; s/ +$//; s/ *<>$/ /' <<<"$1"; }

forms=$(print_forms | sort | paste -sd ' ')
while IFS='|' read -r name line expected; do
    name=$(trim "$name")
    line=$(trim "$line")
    expected=$(trim "$expected")
    expected=${expected//FORMS/$forms}
    got=$(completions_for "$line")
    [ "$got" = "$expected" ] || fail "$name: '$line' completes to '$got', not '$expected'"
done <<'CASES'
an option's prefix             | rpncalc --pr                | --print
a prefix of three options      | rpncalc --s                 | --save --state --strict
--no-save and --no-state from their prefix | rpncalc --n    | --no-save --no-state
--no-save from its prefix      | rpncalc --no-sa             | --no-save
the forms of --print           | rpncalc --print <>          | FORMS
the forms of -p                | rpncalc -p <>               | FORMS
a form from its prefix         | rpncalc --print s           | screen stack
a form after --print=          | rpncalc --print=reg         | registers
a form after an abbreviation   | rpncalc --pri l             | lastx
files for --state              | rpncalc --state <>          | sessions taxes.calc travel.calc
files for --state from a prefix | rpncalc --state ta         | taxes.calc
files for -s                   | rpncalc -s tr               | travel.calc
files after --state=           | rpncalc --state=t           | taxes.calc travel.calc
no files for a key text        | rpncalc -k <>               |
options after a value          | rpncalc -k 1 --ex           | --exact
CASES
finish
