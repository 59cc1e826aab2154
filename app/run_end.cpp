/*
 * Carries on through the steps of the ending even when an earlier one failed, and joins their
 * outcomes into one exit status last.
 */
#include "app/run_end.h"

#include "app/clipboard.h"
#include "app/message_text.h"
#include "app/results.h"

#include <optional>
#include <string>
#include <vector>

namespace rpn {

namespace {

constexpr int run_failed_status = 1;

} // namespace

bool say_lost_tape_lines(const TapeFile* tape) {
    // A null tape counts as one that lost nothing.
    const std::optional<std::string> lost = tape != nullptr ? tape->loss_message() : std::nullopt;
    if (lost) {
        print_error(*lost);
    }
    return !lost;
}

int end_run(const Options& options, std::optional<PrintWhat> print_unasked, const CalcState& state,
            const ScreenImage& screen, const StateFile& state_file, const TapeFile* tape) {
    const std::optional<PrintWhat> print = options.print ? options.print : print_unasked;
    // True also when there is nothing to print, so a silent run can still end with 0.
    const bool written =
        !print || write_results(results_text(*print, options.exact, state, screen));
    if (options.copy) {
        copy_result(x_as_printed(options.exact, state));
    }
    const std::vector<std::string> problems = state_file_problems(state_file);
    for (const std::string& problem : problems) {
        print_error(problem);
    }
    // Called ahead of the return, since inside its && chain an earlier failure would skip the call
    // and leave the loss unsaid.
    const bool tape_whole = say_lost_tape_lines(tape);
    return written && problems.empty() && tape_whole ? 0 : run_failed_status;
}

} // namespace rpn
