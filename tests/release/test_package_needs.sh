# `make deb` installs what dpkg-buildpackage checks before it builds: build-essential, which a
# Debian build may assume and a fresh Debian lacks, and every Build-Depends of debian/control.
# (.ci/check-package runs `make deb` on a fresh Debian; this test says sooner what it lacks.)
# The README names every package that `make run`, `make test` and `make deb` install.
. "$(dirname "$0")/lib.sh"

installed=$("$SOURCE/.ci/packages.sh" --list deb) || fail ".ci/packages.sh --list deb failed"

# The Build-Depends field with its continuation lines, one relation a line, without versions,
# architectures, build profiles and the :native qualifier.
build_depends=$(awk '
    /^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); print; next }
    field && /^[ \t]/ { print; next }
    { field = 0 }' "$SOURCE/debian/control" |
    tr ',' '\n' | sed -E 's/\([^)]*\)|\[[^]]*\]|<[^>]*>|:native//g; s/^[ \t]+|[ \t]+$//g' |
    grep -v '^$')
[ -n "$build_depends" ] || fail "no Build-Depends in debian/control"

# debhelper-compat is a virtual package that debhelper provides.
provides() {
    case $1 in
    debhelper-compat) echo debhelper ;;
    *) echo "$1" ;;
    esac
}

while IFS= read -r relation; do
    # A relation 'a | b' holds when one of its alternatives is installed.
    met=false
    for alternative in ${relation//|/ }; do
        grep -qxF -- "$(provides "$alternative")" <<<"$installed" && met=true
    done
    $met || fail "'.ci/packages.sh deb' does not install the build dependency '$relation'"
done <<<"build-essential
$build_depends"

# The README's words, one a line.
readme_words=$(tr -s ' \t`;,()' '\n' <"$SOURCE/README.md")
for task in build test deb; do
    for package in $("$SOURCE/.ci/packages.sh" --list $task); do
        grep -qxF -- "$package" <<<"$readme_words" ||
            fail "README.md does not name $package, which .ci/packages.sh $task installs"
    done
done
finish
