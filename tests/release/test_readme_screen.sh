# The screen in README.md is what the program prints now for its worked example.
. "$(dirname "$0")/lib.sh"

"$SOURCE/.ci/readme-screen" "$BIN" "$SOURCE/README.md" || fail "README.md's screen is out of date"
finish
