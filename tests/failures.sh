# The failure count of a shell test that goes on after a failed case, so that one run reports
# every case that fails: each lib.sh sources this, cases call fail, the script ends with finish.

failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failed" >&2
        exit 1
    fi
    exit 0
}
