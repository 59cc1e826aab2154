# Every example of README.md and of the man page runs as written and prints what the document
# shows. An example is a line '$ COMMAND' in a code block (README.md) or between .EX and .EE
# (rpncalc.1), and the lines after it up to the next command, the block's end or (outside a
# fenced block) a blank line are its output: standard output and standard error as a terminal
# shows them together. Each command runs in bash, and each document's commands in its order,
# in a home and a working folder of their own that start as the documents say: no state file
# yet (the first start), both folders empty, and `rpncalc` the calculator under test.
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/bin"
ln -s "$BIN" "$WORK/bin/rpncalc"
export PATH="$WORK/bin:$PATH"

# The examples of a Markdown file as records: 'C' and the command, then 'O' and each line of
# its output, without the indentation of the command's line. A block that a script writes from
# the program (between '<!-- NAME: written by ...' and '<!-- NAME: end -->') is not read: the
# test of that script checks it.
markdown_examples() {
    awk '
        /^<!-- [a-z]+: written by / { generated = 1; next }
        /^<!-- [a-z]+: end -->$/ { generated = 0; next }
        generated { next }
        /^ *```/ { fenced = !fenced; command_indent = -1; next }
        /^ *\$ / {
            command_indent = match($0, /[^ ]/) - 1
            print "C" substr($0, command_indent + 3)
            next
        }
        command_indent >= 0 && ($0 == "" && !fenced || substr($0, 1, command_indent) !~ /^ *$/) {
            command_indent = -1
        }
        command_indent >= 0 { print "O" substr($0, command_indent + 1) }
    ' "$1"
}

# The examples of a man page, the same records, with the escapes that its examples use put
# back as the characters they stand for; a line with any other escape is an 'E' record.
man_examples() {
    awk '
        /^\.EX/ { in_example = 1; command = 0; next }
        /^\.EE/ { in_example = 0; next }
        in_example && /^\$ / { command = 1; print "C" substr($0, 3); next }
        in_example && command { print "O" $0 }
    ' "$1" | sed -e 's/\\-/-/g; s/\\(aq/'"'"'/g; s/\\(dq/"/g; s/\\&//g; s/\\e/\x01/g' |
        awk '/\\/ { print "E" substr($0, 2); next } { gsub(/\x01/, "\\"); print }'
}

# The examples run with no terminal: the full screen refuses to start, which this test takes
# for an example on the screen, not run (the document must show no output for it), and --copy
# says that it has no clipboard to put X on, which the document does not show.
screen_refused='rpncalc: standard input must be a terminal'
no_clipboard='rpncalc: warning: --copy: no terminal to put X on the clipboard of'

# Trailing blanks and the blank lines at the start and the end are not compared: a document
# does not keep them.
trimmed() {
    sed -E 's/[ \t]+$//' | sed -e '/./,$!d' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}

# Runs the examples of one document ($1, its name), whose records come on standard input and
# end with a last 'C' of no command.
run_examples() {
    local name=$1 session=$WORK/session-${1//[^a-zA-Z0-9]/_} commands=0 passed_over=0
    rm -rf "$HOME" "$XDG_STATE_HOME" && mkdir -p "$HOME" "$session"
    local command="" expected="" record
    while IFS= read -r record; do
        case $record in
        O*) expected+=${record#O}$'\n' && continue ;;
        E*) fail "$name: an escape that this test does not read in: ${record#E}" && continue ;;
        esac
        if [ -n "$command" ]; then
            commands=$((commands + 1))
            run_example "$name" "$session" "$command" "$expected" ||
                passed_over=$((passed_over + 1))
        fi
        command=${record#C} expected=""
    done
    echo "$name: $commands examples, $passed_over of them on a terminal and not run"
    [ "$commands" -gt 0 ] || fail "$name: no example found"
}

# Returns 1 for an example on the full screen, which is not run.
run_example() {
    local name=$1 session=$2 command=$3 expected=$4
    local file=${command#cat } actual
    # A '$ cat FILE' of a file that no example has made yet shows the file that the next
    # examples read: it is written from the document.
    if [[ $command == "cat "* && $file != *[\ \<\>\|]* && ! -e $session/$file ]]; then
        printf '%s' "$expected" >"$session/$file"
    fi
    actual=$(cd "$session" && setsid bash -c "$command" </dev/null 2>&1 |
        grep -vxF "$no_clipboard" | trimmed)
    if [ "$actual" = "$screen_refused" ]; then
        [ -z "$expected" ] || fail "$name: shows output for the full screen: \$ $command"
        return 1
    fi
    if [ "$actual" != "$(printf '%s' "$expected" | trimmed)" ]; then
        fail "$name: \$ $command"
        diff <(printf '%s\n' "$expected" | trimmed) <(printf '%s\n' "$actual") |
            sed 's/^/    /' >&2
    fi
    return 0
}

run_examples README.md < <(markdown_examples "$SOURCE/README.md" && echo C)
run_examples rpncalc.1 < <(man_examples "$SOURCE/rpncalc.1" && echo C)
finish
