# The tape in README.md is what the program writes now for its worked example.
. "$(dirname "$0")/lib.sh"

"$SOURCE/.ci/readme-tape" "$BIN" "$SOURCE/README.md" || fail "README.md's tape is out of date"
finish
