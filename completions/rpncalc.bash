# bash completion for rpncalc                                   -*- shell-script -*-
# Options, the values of --print, files for --state and --tape; a long option may be given in
# any unambiguous prefix, as the program accepts it, so the value cases match those prefixes.

_rpncalc() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
    -p | --p*)
        COMPREPLY=($(compgen -W 'x stack lastx registers all screen' -- "$cur"))
        return
        ;;
    -s | --sta* | --t*)
        _filedir
        return
        ;;
    -k | --k* | -h | --h* | -V | --v* | --l*)
        # A key text is free text; after --help, --version or --list-keys nothing is read.
        return
        ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--keys --print --exact --copy --strict --save --go-on
            --state --no-state --no-save --tape --list-keys --help --version' -- "$cur"))
    fi
} &&
    complete -F _rpncalc rpncalc

# ex: filetype=sh
