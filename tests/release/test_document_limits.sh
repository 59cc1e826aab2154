# The limits that README.md and the man page give are the program's: the longest paste that
# the terminal's key decoder takes (its constant longest_paste, written as a count of KiB),
# and the numbers that the text form of keys cannot type, at the top of the double range.
. "$(dirname "$0")/lib.sh"

kib=$(cat "$SOURCE"/*/*.cpp | sed -nE 's/.*longest_paste = std::size_t\{([0-9]+)\} \* 1024;.*/\1/p')
if [ -z "$kib" ]; then
    fail "no 'longest_paste = std::size_t{N} * 1024;' in the source: where is the paste limit?"
else
    bytes=$(echo $((kib * 1024)) | sed -E ':a; s/([0-9])([0-9]{3})(\b|,)/\1,\2\3/; ta')
    for document in README.md rpncalc.1; do
        tr -s ' \n' ' ' <"$SOURCE/$document" |
            grep -qF "longer than $kib KiB ($bytes bytes of UTF-8)" ||
            fail "$document does not say that a paste over $kib KiB ($bytes bytes) is refused"
    done
fi

# The smallest number from which 11 digits round past the largest double, as the documents
# give it, cannot be typed (with either sign); the largest double below it can.
least_past_range=1.79769313485e308
for document in README.md rpncalc.1; do
    grep -qF "$least_past_range" "$SOURCE/$document" ||
        fail "$document does not say that the numbers from $least_past_range cannot be typed"
done
for number in "$least_past_range" "-$least_past_range" 1.7976931348623157e308; do
    "$BIN" --no-state -k "$number" >/dev/null 2>&1 && fail "-k $number is typed"
done
"$BIN" --no-state -k 1.797693134849e308 --exact >/dev/null 2>&1 ||
    fail "-k 1.797693134849e308, below the numbers that cannot be typed, is not typed"
finish
