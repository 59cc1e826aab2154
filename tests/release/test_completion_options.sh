# Every long option that --help lists, and the forms of --print as the program lists them, are
# in each shell's completion file, so that an option added to the program cannot be left out.
. "$(dirname "$0")/lib.sh"

options=$(help_long_options)
forms=$(print_forms | paste -sd ' ')
[ "$(wc -l <<<"$options")" -ge 9 ] || fail "--help lists too few long options: $options"
[ "$(wc -w <<<"$forms")" -ge 6 ] || fail "too few --print forms found: $forms"

# Each file with the way it writes a long option NAME, as an extended regular expression; all
# three write the --print forms as one list separated by spaces.
for entry in 'rpncalc.bash|--NAME\b' '_rpncalc|--NAME\b' 'rpncalc.fish|-l NAME\b'; do
    file=${entry%%|*}
    for option in $options; do
        grep -qE -- "$(sed "s/NAME/$option/" <<<"${entry#*|}")" "$SOURCE/completions/$file" ||
            fail "$file lacks --$option"
    done
    grep -qF -- "$forms" "$SOURCE/completions/$file" || fail "$file lacks the --print forms $forms"
done
finish
