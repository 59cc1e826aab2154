# The version is written once, in CMakeLists.txt: --version prints it, and the files that name
# it for users and packagers name the same one.
. "$(dirname "$0")/lib.sh"

version=$(sed -nE 's/^project\(rpncalc VERSION ([0-9.]+).*/\1/p' "$SOURCE/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

[ "$("$BIN" --version)" = "rpncalc $version" ] ||
    fail "--version prints '$("$BIN" --version)', not 'rpncalc $version'"
changelog=$(head -1 "$SOURCE/debian/changelog")
[[ $changelog == "rpncalc ($version) "* ]] ||
    fail "debian/changelog begins with '$changelog', not version $version"
news=$(grep -m1 '^## ' "$SOURCE/NEWS.md")
[[ $news == "## $version "* ]] || fail "NEWS.md's latest version is '$news', not $version"
finish
