// The save of the state file with its rename step passed in, so that a test can interrupt a
// save between writing the new file and putting it in place.
#pragma once

#include "persist/state_file.h"

#include <filesystem>

namespace rpn {

// Renames the file `from` over `to`; returns 0 on success, else -1 with errno set (as rename).
using RenameFunction = int (*)(const char* from, const char* to);

// Writes the image into a new file beside `path` and moves it over `path` with rename_file.
// On any failure the new file is removed, `path` is left as it was and false is returned.
bool save_state_image(const std::filesystem::path& path, const StateImage& image,
                      RenameFunction rename_file);

} // namespace rpn
