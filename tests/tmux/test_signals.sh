# Signals and a vanished terminal end the calculator the way Esc does: process gone, status 0,
# the state saved by the exit routine (the command code of EXIT in the file, where the save
# after Enter left that of ENTER), and the terminal, where it is still there, restored with its
# modes. The typed number shows the state is the calculator's.
. "$(dirname "$0")/lib.sh"

# Starts the calculator, types 7 Enter, has it end by the way given, and waits until it is
# gone.
end_calculator_by() {
    rm -f "$STATE_FILE"
    IGNORE_HANGUP=${IGNORE_HANGUP:-0} start_calculator
    wait_for_calculator
    send_keys 7 Enter
    wait_for_text "Y:  7.000000000"
    local pid
    pid=$(calculator_pid)
    "$@"
    wait_until "the calculator to end after '$*'" process_gone "$pid"
}

send_signal() { kill -"$1" "$(calculator_pid)"; }

# Checks that the exit routine saved the state.
expect_state_saved_after() {
    expect_state_file
    state_bytes_are 8 8 "$double_7" || fail "Y in the state file is not 7 after $1"
    state_bytes_are 112 2 "$exit_command_code" ||
        fail "the exit routine did not save the state after $1"
}

# Signals whose default would end the process: from the terminal, from other processes, from
# a pipe and from a timer. A hang-up sent with kill leaves the terminal there, to be restored.
for signal in TERM INT QUIT PIPE USR1 ALRM HUP; do
    end_calculator_by send_signal "$signal"
    expect_exit_status_0
    expect_state_saved_after "SIG$signal"
    expect_terminal_restored
    expect_terminal_modes_reset
done

# A terminal that closes sends the hang-up signal, which nohup has ignored: either way the
# calculator ends and saves rather than wait on, or write to, a terminal that is gone.
for IGNORE_HANGUP in 0 1; do
    end_calculator_by tmux_ kill-server
    expect_state_saved_after "the terminal closed, SIGHUP ignored: $IGNORE_HANGUP"
done
exit 0
