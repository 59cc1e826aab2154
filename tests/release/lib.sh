# Shared helpers for the tests of what ships beside the binary (completions, the menu entry,
# the README's screen, the version in each file that names it). A test script sources this
# file with the calculator's binary and the source folder as its arguments.

set -u

if [ $# -lt 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 path/to/rpncalc path/to/source" >&2
    exit 2
fi
BIN=$(realpath "$1")
SOURCE=$(realpath "$2")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rpncalc-release.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"
export XDG_STATE_HOME="$WORK/state"
mkdir -p "$HOME"

. "$(dirname "${BASH_SOURCE[0]}")/../failures.sh"

# The long options that `rpncalc --help` lists, one a line, without their dashes.
help_long_options() {
    "$BIN" --help | sed -nE 's/^ {2,6}(-[a-zA-Z], )?--([a-z][a-z-]*).*/\2/p'
}

# The forms of --print, one a line, as the program's own refusal of an unknown one lists them.
print_forms() {
    "$BIN" --no-state -k 1 --print '?' 2>&1 >/dev/null |
        sed -nE 's/.*--print takes (.*), not .*/\1/p' | sed -E 's/,? or /\n/; s/, /\n/g'
}
