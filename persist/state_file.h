// The state file: the stack, the registers, LASTx, the flags and the display settings,
// carried from one run to the next in a fixed 132-byte little-endian image.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

namespace rpn {

inline constexpr std::size_t state_file_size = 132;
using StateImage = std::array<std::uint8_t, state_file_size>;

// The image of calc's stored fields.
StateImage encode_state();
// Sets calc's stored fields from an image.
void decode_state(const StateImage& image);

// Where the state file lives: $XDG_STATE_HOME/rpncalc/calc.$$$, or
// ~/.local/state/rpncalc/calc.$$$; empty when neither can be named.
std::filesystem::path default_state_file_path();

// The file that load_state_file and save_state_file use; empty means none (the state is
// neither loaded nor kept).
extern std::filesystem::path state_file_path;

// Reads the file into calc. Returns 1 when the file could be opened, whatever it held, else 0.
std::int16_t load_state_file();

// Writes calc into the file, atomically. Returns whether it was written; the program does not
// look at it.
bool save_state_file();

} // namespace rpn
