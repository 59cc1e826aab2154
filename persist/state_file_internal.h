// The save of the state file with its rename step passed in, so that a test can interrupt a
// save between writing the new file and putting it in place.
#pragma once

#include "persist/state_file.h"

#include <filesystem>
#include <system_error>

namespace rpn {

// Renames the file `from` over `to`; returns 0 on success, else -1 with errno set (as rename).
using RenameFunction = int (*)(const char* from, const char* to);

// Whether a save makes the folders of the file that are missing, or fails for want of them.
enum class MissingFolders { are_made, are_an_error };

// Writes the image into a new file beside `path`'s final target (past every symbolic link)
// and moves it over the target with rename_file. Returns the error of the step that failed,
// empty on success; on any failure the new file is removed and the target left as it was.
std::error_code save_state_image(const std::filesystem::path& path, const StateImage& image,
                                 MissingFolders missing_folders, RenameFunction rename_file);

} // namespace rpn
