// A whole run of the calculator on scripted keys, with the calculator's promises checked each
// time it comes back for a new entry, that is once after every command. A broken promise
// ends the process with abort(), which the fuzzer records as a crash with its input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace rpn::fuzz {

// Reports what broke and aborts.
[[noreturn]] void fail(const std::string& what);

// This process's own state file, removed when the process ends.
const std::filesystem::path& fuzz_state_file_path();

// Writes the bytes into this process's own state file, so that the next run starts from them.
void write_state_file(std::span<const std::uint8_t> bytes);

// Runs the program from its start with the state file as it is, on the keys, until it ends
// or the keys run out.
void run_checked(std::string_view keys);

} // namespace rpn::fuzz
