# Signals and a vanished terminal end the calculator the way Esc does: process gone, status 0,
# the state saved by the exit routine (the command code of EXIT in the file, where the save
# after Enter left that of ENTER). The typed number shows the state is the calculator's.
. "$(dirname "$0")/lib.sh"

# Starts the calculator, types 7 Enter, sends the signal, checks the end and the state file.
expect_clean_end_on() {
    local signal=$1
    rm -f "$STATE_FILE"
    start_calculator
    wait_for_calculator
    send_keys 7 Enter
    wait_for_text "Y:  7.000000000"
    local pid
    pid=$(calculator_pid)
    kill -"$signal" "$pid"
    expect_exit_status_0
    process_gone "$pid" || fail "the calculator is still running after SIG$signal"
    expect_state_file
    state_bytes_are 8 8 "$double_7" || fail "Y in the state file is not 7 after SIG$signal"
    state_bytes_are 112 2 "$exit_command_code" ||
        fail "the exit routine did not save the state after SIG$signal"
}

# Signals whose default would end the process: from the terminal, from other processes, from
# a pipe and from a timer.
for signal in TERM INT QUIT PIPE USR1 ALRM; do
    expect_clean_end_on $signal
    expect_terminal_restored
done
expect_clean_end_on HUP

# Under nohup the hang-up signal is ignored; when the terminal goes away all the same, the
# calculator must end and save rather than wait on a terminal that is gone.
rm -f "$STATE_FILE"
IGNORE_HANGUP=1 start_calculator
wait_for_calculator
send_keys 7 Enter
wait_for_text "Y:  7.000000000"
pid=$(calculator_pid)
tmux_ kill-server
wait_until "the calculator to end after its terminal closed" process_gone "$pid"
expect_state_file
exit 0
