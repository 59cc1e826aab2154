# The menu entry passes desktop-file-validate and opens the calculator in a terminal.
. "$(dirname "$0")/lib.sh"

entry=$SOURCE/rpncalc.desktop
if ! command -v desktop-file-validate >/dev/null; then
    fail "desktop-file-validate is not installed (Debian: desktop-file-utils)"
else
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
fi
for line in "Exec=$(basename "$BIN")" "Terminal=true"; do
    grep -qxF -- "$line" "$entry" || fail "$entry lacks $line"
done
grep -qxE 'Categories=(.*;)?Utility;(.*;)?Calculator;(.*;)?' "$entry" ||
    fail "$entry is not in the categories Utility and Calculator"
finish
