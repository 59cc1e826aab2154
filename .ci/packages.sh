#!/usr/bin/env bash
# Makes sure that the Debian packages a task needs are installed. Run as root (CI, a fresh
# container), it installs the missing ones with apt-get; run as anyone else, it stops at once
# and prints the apt-get command that installs them. It prints nothing when all are there.
# Outside Debian (no dpkg-query) it checks nothing, and CMake says what it cannot find.
#
#   .ci/packages.sh build     the calculator: `make run`, `make install`
#   .ci/packages.sh test      the calculator and its tests: `make test`
#   .ci/packages.sh clang     clang-tidy and the sanitizer and fuzzing builds of .ci/run
#   .ci/packages.sh check     the format check of .ci/run
#   .ci/packages.sh bench     the benchmarks: bench/run.sh
#   .ci/packages.sh deb       the Debian package: `make deb`
#   .ci/packages.sh package   the package's check: .ci/check-package
#   .ci/packages.sh x11       the tests in real terminal emulators on a virtual X display
#   .ci/packages.sh --list GROUP   prints the packages of GROUP, one a line, and checks nothing
#
# README.md lists the same packages; keep the two in step.
set -euo pipefail

build_packages=(cmake g++ make pkg-config libncurses-dev)
# GoogleTest for the unit tests; tmux, a UTF-8 locale, ps, diff and cmp for the tests that
# drive the program on a real terminal.
test_packages=("${build_packages[@]}" libgtest-dev tmux locales procps diffutils)
# bash-completion loads the bash completion in its test; desktop-file-validate checks the
# menu entry.
test_packages+=(bash-completion desktop-file-utils)
clang_packages=(clang clang-tidy libclang-rt-14-dev)
check_packages=(clang-format git)
# dc: the peer that shell_bench.sh runs beside the calculator without a screen; GNU time for
# the peak memory of both.
bench_packages=("${build_packages[@]}" libbenchmark-dev dc time)

# What dpkg-buildpackage checks before it builds: build-essential, which every Debian build
# may assume, and the Build-Depends of debian/control (debhelper provides debhelper-compat).
# tests/release/test_package_needs.sh checks that this list covers both.
deb_packages=("${build_packages[@]}" build-essential debhelper dpkg-dev)
# .ci/check-package builds the package elsewhere, in a fresh Debian that mmdebstrap makes from
# the files that git lists; lintian checks the package; man-db's man finds the installed manual.
package_packages=(git mmdebstrap lintian man-db)
# A virtual X display with its NumLock (xset) and keymap (xmodmap) read, a font for urxvt and
# st, three terminal emulators, X key events and the X selection; xkbevd (x11-xkb-utils)
# reports the terminals' bells.
x11_packages=(xvfb x11-xserver-utils fonts-dejavu-core xterm rxvt-unicode stterm xdotool xclip
    x11-xkb-utils)

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi
case "${1:-}" in
build) wanted=("${build_packages[@]}") ;;
test) wanted=("${test_packages[@]}") ;;
clang) wanted=("${clang_packages[@]}") ;;
check) wanted=("${check_packages[@]}") ;;
bench) wanted=("${bench_packages[@]}") ;;
deb) wanted=("${deb_packages[@]}") ;;
package) wanted=("${package_packages[@]}") ;;
x11) wanted=("${x11_packages[@]}") ;;
*)
    echo "usage: $0 [--list] build|test|clang|check|bench|deb|package|x11" >&2
    exit 2
    ;;
esac
if $list; then
    printf '%s\n' "${wanted[@]}"
    exit 0
fi

command -v dpkg-query >/dev/null || exit 0

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
((${#missing[@]})) || exit 0

if [[ $(id -u) -ne 0 ]]; then
    {
        echo "Missing Debian packages: ${missing[*]}"
        echo "Install them with:"
        echo "    sudo apt-get install ${missing[*]}"
    } >&2
    exit 1
fi
echo "Installing the missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
