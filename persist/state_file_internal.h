// The save of the state file step by step, with a hook after each step, so that a test can
// fail a save, or kill it, between any two of its steps.
#pragma once

#include "persist/state_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace rpn {

// The steps of a save, in their order. Until renamed, the target is as it was.
enum class SaveStep : std::uint8_t {
    temporary_made,  // the new file, empty, locked, owner-only
    image_written,   // the image in it
    owner_kept,      // the target's owner and group on it
    mode_kept,       // the target's permission bits on it
    attributes_kept, // the target's extended attributes (its ACL among them) on it
    synced,          // on the disk
    renamed,         // in the target's place
    folder_synced,   // the rename on the disk
};

// Runs after each step of a save; an error fails the save there, as if the step had failed.
using SaveStepHook = std::error_code (*)(SaveStep step);

// The hook of a real save: every step goes on.
std::error_code every_step_goes_on(SaveStep step);

// Whether a save makes the folders of the file that are missing, or fails for want of them.
enum class MissingFolders { are_made, are_an_error };

// Writes the image into a new file beside `path`'s final target (past every symbolic link)
// and renames it over the target. Returns why the save failed, none on success; on any
// failure the new file is removed and the target left as it was.
std::optional<std::string> save_state_image(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> image,
                                            MissingFolders missing_folders,
                                            SaveStepHook after_step);

// Goes through every step of a save but the rename, then removes the new file: why a save to
// `path` would fail, none when it would succeed. The target is left as it was.
std::optional<std::string> try_state_save(const std::filesystem::path& path,
                                          MissingFolders missing_folders);

// The folder of a file, "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& file);

} // namespace rpn
