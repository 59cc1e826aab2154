# fish completion for rpncalc: options, the values of --print, files for --state and --tape.

# The only word that is not an option is the monochrome switch; no other word is a file.
complete -c rpncalc -f -a M -d 'Use the monochrome colours'
complete -c rpncalc -s k -l keys -x -d 'Type TEXT without a screen (- reads standard input)'
complete -c rpncalc -s p -l print -x -a 'x stack lastx registers all screen' \
    -d 'Print WHAT when the calculator ends'
complete -c rpncalc -l exact -d 'Print numbers in the shortest text that reads back the same'
complete -c rpncalc -l copy -d "Put X on the terminal's clipboard at the end"
complete -c rpncalc -l strict -d 'With --keys, a refused key is an error'
complete -c rpncalc -l save -d 'With --keys, save the state at the end'
complete -c rpncalc -l go-on -d 'With --keys, an error is said and the next key clears it'
complete -c rpncalc -s s -l state -r -F -d 'Keep the state in FILE'
complete -c rpncalc -l tape -r -F -d 'Append a line for each command to FILE'
complete -c rpncalc -l no-state -d 'Start from zeros and save nothing'
complete -c rpncalc -l no-save -d 'Read the state and never write it'
complete -c rpncalc -l list-keys -d 'List every key with its command and exit'
complete -c rpncalc -s h -l help -d 'Show the usage and exit'
complete -c rpncalc -s V -l version -d 'Show the version and exit'
