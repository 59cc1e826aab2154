# Terminals without an alternate screen (the Linux console, vt100) keep what was drawn last, so
# on leaving them the calculator shows the screen under its window as it found it: blank, with
# the cursor on the first cell, where the shell goes on. After Esc, after a signal and while
# suspended, no cell of the frame or the panels is left.
. "$(dirname "$0")/lib.sh"

# The pane's text without trailing blanks, to its last line that is not blank.
pane_text() { capture | sed 's/ *$//'; }
pane_shows_only() { [ "$(pane_text)" = "$1" ]; }
expect_pane_to_show_only() {
    wait_until "the pane to show nothing but '$1'" pane_shows_only "$1"
}

send_signal() { kill -"$1" "$(calculator_pid)"; }

# A line that the shell prints after the calculator stands on the first line, alone.
for term in linux vt100; do
    for ending in "send_keys Escape" "send_signal TERM"; do
        start_calculator TERM=$term
        wait_for_calculator
        send_keys 7 Enter
        wait_for_text "Y:  7.000000000"
        $ending
        expect_exit_status_0
        expect_pane_to_show_only "rpncalc-test: the shell after the calculator"
    done
done

# Suspended, the calculator leaves the cursor on the first line, where the shell reports the
# stopped job (after a line end); resumed, it is repainted; ended, the prompt stands on the
# first line.
suspended_job_pattern=$'^\n\\[1\\]\\+ +Stopped [^\n]*\n\\$$'
shows_suspended_job_only() { [[ "$(pane_text)" =~ $suspended_job_pattern ]]; }
only_the_stopped_job() {
    wait_until "nothing but the stopped job on the screen" shows_suspended_job_only
}
for term in linux vt100; do
    suspend_and_resume only_the_stopped_job TERM=$term
    expect_pane_to_show_only '$'
done
exit 0
