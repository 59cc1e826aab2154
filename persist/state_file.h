// The state file: the stack, the registers, LASTx, the flags and the display settings,
// carried from one run to the next in a fixed 132-byte little-endian image.
#pragma once

#include "model/calc_state.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace rpn {

inline constexpr std::size_t state_file_size = 132;
using StateImage = std::array<std::uint8_t, state_file_size>;

// The image of the state's stored fields.
StateImage encode_state(const CalcState& state);
// Sets the state's stored fields from an image.
void decode_state(const StateImage& image, CalcState& state);

// The display mode as the file stores it: 0 FIX, 1 SCI; any other stored value is kept.
std::int16_t stored_display_mode(DisplayMode mode);

// Where the state file lives: $XDG_STATE_HOME/rpncalc/calc.$$$, or
// ~/.local/state/rpncalc/calc.$$$; empty when neither can be named.
std::filesystem::path default_state_file_path();

// Where the state file's path came from, which decides how far the file is trusted.
enum class StateFilePlace {
    // The program's own place: missing folders are made (mode 0700), and a damaged file is
    // read as far as it goes and then saved over.
    default_place,
    // A file that the user named: one whose size is not that of a state file (nor 0), or whose
    // 16-bit fields hold what no save writes, is not read and never saved over, and a missing
    // folder is a failed save, not made.
    named_by_user,
    // No default place could be formed (the path is empty): a save fails and says so.
    unavailable,
};

// The state file of one run and what the run has learnt of it: a fresh one knows nothing yet.
struct StateFile {
    StateFile() = default;
    explicit StateFile(std::filesystem::path file_path,
                       StateFilePlace path_place = StateFilePlace::default_place)
        : path(std::move(file_path)), place(path_place) {}

    // The file that load_state_file and save_state_file use; empty means none (the state is
    // neither loaded nor kept).
    std::filesystem::path path;
    // Whether saves write that file; a run that only reads its state leaves the file as it was.
    bool writable = true;
    StateFilePlace place = StateFilePlace::default_place;
    // Why the file that exists is left unread ("'f' is not a state file (6 bytes, not 132)");
    // while set, no save writes over it.
    std::string kept_file_problem;
    // The image that the file holds, as this run last read or wrote it; none when unknown.
    std::optional<StateImage> image_in_file;
    // The state of the last completed command, see note_completed_state.
    std::optional<StateImage> completed_state;
    // Why the last save failed; empty once a save has succeeded.
    std::string save_failure;
};

// Reads the file into the state. Returns whether the file could be read, whatever it held. A
// file that exists but cannot be read, is not a regular file, or (named by the user) is not a
// state file by its size, is never written over afterwards, and state_file_problems says why.
bool load_state_file(StateFile& file, CalcState& state);

// Writes the state into the file, atomically; through a symbolic link, the link's final
// target gets the new state, with the owner, group, mode, ACL and extended attributes that it
// had (0600 for a new file). A file whose properties the save cannot keep, or without its
// owner's write bit, is not replaced. Returns whether the file now holds the
// state. A failure stays in state_file_problems until a later save succeeds; with no path, or
// a file kept unread, nothing is written.
bool save_state_file(StateFile& file, const CalcState& state);

// Keeps the state's stored fields as the state of the last completed command, the one that
// save_completed_state writes: a command under way may change the state before it completes,
// and a save must never hold half a command.
void note_completed_state(StateFile& file, const CalcState& state);

// Writes the state that note_completed_state kept, unless the file holds it already (as this
// run last read or wrote it), so that a moment of idleness costs nothing when nothing changed.
void save_completed_state(StateFile& file);

// Removes the temporary files that saves cut short (a kill, a crash, a power cut) left
// beside the state file: only regular files with the temporary name of this state file, of 0
// or 132 bytes, with the owner and mode that a save gives them, and that no process holds
// locked (a save on its way holds its temporary file locked until it ends).
void remove_abandoned_temporary_files(const StateFile& file);

// Why a run's state could not be saved into the file, found before the run starts so that no
// session is lost: no place for the file, a file that is not to be written over (see
// load_state_file), or a save that would fail (a file or folder that the user may not write,
// an owner or attribute that a save cannot keep), tried up to the rename and undone. None when
// a save would succeed, or when the run writes no state (not writable, no path). The file is
// left as it was; the default folder may be made.
std::optional<std::string> why_state_cannot_be_saved(const StateFile& file);

// One line for each thing that stands in the way of the state being kept: a file that could
// not be read and so is left alone, the last save that failed. Empty when the file holds the
// state as last saved.
std::vector<std::string> state_file_problems(const StateFile& file);

// Follows the symbolic links at path to the file that a write through it reaches, which need
// not exist yet (a dangling link names the file to make).
std::error_code resolve_links(std::filesystem::path& path);

} // namespace rpn
