// The state file is the 132-byte image of calc's stored fields, each at a fixed offset with a
// fixed width, little-endian: doubles as their IEEE 754 bit pattern, integers as 16-bit two's
// complement. There is no header, version or checksum, and nothing is checked for range when
// it is read back.
//
// A save never tears the file: the image goes into a new file in the same folder, is flushed
// to the disk and then renamed over the old one, so a crash leaves either the old file or the
// new one. Through a symbolic link the save goes to the link's final target, so that the link
// stays. A file that exists but cannot be read is never written over: it may hold the user's
// numbers (a file of another owner, say), and a run that started from zeros would lose them.
#include "persist/state_file.h"

#include "model/calc_state.h"
#include "persist/state_file_internal.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rpn {

namespace {

constexpr std::size_t double_width = 8;
constexpr std::size_t int16_width = 2;

// Offsets of the stored fields in the image, in file order.
constexpr std::size_t stack_offset = 0;                                             // X, Y, Z, T
constexpr std::size_t registers_offset = stack_offset + stack_depth * double_width; // R0 to R9
constexpr std::size_t command_code_offset = registers_offset + register_count * double_width;
constexpr std::size_t error_shown_offset = command_code_offset + int16_width;
constexpr std::size_t digit_lift_offset = error_shown_offset + int16_width;
constexpr std::size_t recall_lift_offset = digit_lift_offset + int16_width;
constexpr std::size_t sci_mode_offset = recall_lift_offset + int16_width;
// LASTx and the digit count come after the flags, not beside sci_mode.
constexpr std::size_t last_x_offset = sci_mode_offset + int16_width;
constexpr std::size_t display_digits_offset = last_x_offset + double_width;

static_assert(registers_offset == 32 && command_code_offset == 112 && sci_mode_offset == 120 &&
              last_x_offset == 122 && display_digits_offset == 130);
static_assert(display_digits_offset + int16_width == state_file_size);

// Every stored field of calc with its offset, in file order. Encoding and decoding both walk
// this one list, so they cannot disagree about the layout.
template <typename OnDouble, typename OnInt16>
void for_each_stored_field(OnDouble on_double, OnInt16 on_int16) {
    for (std::size_t index = 0; index < stack_depth; ++index) {
        on_double(stack_offset + index * double_width, calc.stack[index]);
    }
    for (std::size_t index = 0; index < register_count; ++index) {
        on_double(registers_offset + index * double_width, calc.registers[index]);
    }
    on_int16(command_code_offset, calc.command_code);
    on_int16(error_shown_offset, calc.error_shown);
    on_int16(digit_lift_offset, calc.digit_lift);
    on_int16(recall_lift_offset, calc.recall_lift);
    on_int16(sci_mode_offset, calc.sci_mode);
    on_double(last_x_offset, calc.last_x);
    on_int16(display_digits_offset, calc.display_digits);
}

// Stores the low `width` bytes of bits at offset, least significant byte first.
void put_little_endian(StateImage& image, std::size_t offset, std::uint64_t bits,
                       std::size_t width) {
    for (std::size_t byte = 0; byte < width; ++byte) {
        image[offset + byte] = static_cast<std::uint8_t>(bits >> (8 * byte));
    }
}

// Reads `width` bytes at offset, least significant byte first.
std::uint64_t get_little_endian(const StateImage& image, std::size_t offset, std::size_t width) {
    std::uint64_t bits = 0;
    for (std::size_t byte = 0; byte < width; ++byte) {
        bits |= std::uint64_t{image[offset + byte]} << (8 * byte);
    }
    return bits;
}

constexpr char state_folder_name[] = "rpncalc";
constexpr char state_file_name[] = "calc.$$$";

// Only the owner may look into the folders that are made for the state file.
constexpr mode_t private_folder_mode = 0700;

// The temporary file is the state file's name, a dot and six characters that mkstemp picks
// from letters and digits.
constexpr char temporary_file_suffix[] = ".XXXXXX";
constexpr std::size_t temporary_unique_length = 6;

// A save writes 132 bytes and renames them within moments; a temporary file this old was left
// by a save that never ended. A younger one may be another instance's save on its way.
constexpr std::time_t abandoned_temporary_age_seconds = 10;

// As Linux, give up after this many symbolic links (ELOOP).
constexpr int symbolic_link_limit = 40;

// What this process knows of its state file, from the start of the run.
struct StateFileRecord {
    // Why the file that exists could not be read; while set, no save writes over it.
    std::string unreadable_reason;
    // The image that the file holds, as this run last read or wrote it; none when unknown.
    std::optional<StateImage> image_in_file;
    // The state of the last completed command, see note_completed_state.
    std::optional<StateImage> completed_state;
    // Why the last save failed; empty once a save has succeeded.
    std::string save_failure;
};

StateFileRecord file_record;

std::error_code last_system_error() {
    return {errno, std::system_category()};
}

// The folder of a file, "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Follows the symbolic links at path to the file that a write through it reaches, which need
// not exist yet (a dangling link names the file to make).
std::error_code resolve_links(std::filesystem::path& path) {
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return {};
        }
        if (followed == symbolic_link_limit) {
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error) {
            return error;
        }
        path = link.is_absolute() ? link : folder_of(path) / link;
    }
}

// Makes the folder and every missing folder above it with private_folder_mode; folders that
// exist already keep their mode.
std::error_code make_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : folder) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), private_folder_mode) == 0) {
            continue;
        }
        const std::error_code error = last_system_error();
        std::error_code ignored;
        if (!std::filesystem::is_directory(prefix, ignored)) {
            return error == std::errc::file_exists
                       ? std::make_error_code(std::errc::not_a_directory)
                       : error;
        }
    }
    return {};
}

// Writes all the bytes, going on after short writes and interrupted calls.
std::error_code write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return last_system_error();
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code sync_to_disk(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? std::error_code{} : last_system_error();
}

// Flushes the folder's entries, so that the rename itself survives a crash. A file system
// that cannot sync a folder (EINVAL) has done the rename all the same.
std::error_code sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return last_system_error();
    }
    std::error_code error = sync_to_disk(fd);
    if (error == std::errc::invalid_argument) {
        error.clear();
    }
    if (::close(fd) != 0 && !error) {
        error = last_system_error();
    }
    return error;
}

// Whether name is that of a temporary file made for the state file `file_name`.
bool is_temporary_name(std::string_view name, std::string_view file_name) {
    const std::size_t prefix_length = file_name.size() + 1;
    if (name.size() != prefix_length + temporary_unique_length ||
        name.substr(0, file_name.size()) != file_name || name[file_name.size()] != '.') {
        return false;
    }
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix_length), name.end(),
        [](char character) { return std::isalnum(static_cast<unsigned char>(character)) != 0; });
}

// The file at the path cannot be used: it stays as it is for the rest of the run.
void keep_unreadable_file(std::string reason) {
    file_record.unreadable_reason = std::move(reason);
}

// Fills the image from the start with what the file holds, up to its size. Returns the number
// of bytes read, or -1 when reading failed.
ssize_t read_up_to(int fd, StateImage& image) {
    std::size_t filled = 0;
    while (filled < image.size()) {
        const ssize_t count = ::read(fd, image.data() + filled, image.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return -1;
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(filled);
}

} // namespace

std::filesystem::path state_file_path;
bool state_file_writable = true;

StateImage encode_state() {
    StateImage image{};
    for_each_stored_field(
        [&](std::size_t offset, double value) {
            put_little_endian(image, offset, std::bit_cast<std::uint64_t>(value), double_width);
        },
        [&](std::size_t offset, std::int16_t value) {
            put_little_endian(image, offset, static_cast<std::uint16_t>(value), int16_width);
        });
    return image;
}

void decode_state(const StateImage& image) {
    for_each_stored_field(
        [&](std::size_t offset, double& field) {
            field = std::bit_cast<double>(get_little_endian(image, offset, double_width));
        },
        [&](std::size_t offset, std::int16_t& field) {
            field = static_cast<std::int16_t>(
                static_cast<std::uint16_t>(get_little_endian(image, offset, int16_width)));
        });
}

std::filesystem::path default_state_file_path() {
    // The XDG base directory convention says to ignore a relative XDG_STATE_HOME.
    const char* state_home = std::getenv("XDG_STATE_HOME");
    if (state_home != nullptr && std::filesystem::path(state_home).is_absolute()) {
        return std::filesystem::path(state_home) / state_folder_name / state_file_name;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "state" / state_folder_name /
               state_file_name;
    }
    return {};
}

void reset_state_file_record() {
    file_record = StateFileRecord{};
}

std::int16_t load_state_file() {
    if (state_file_path.empty()) {
        return 0;
    }
    // Without O_NONBLOCK, opening a FIFO would wait for a writer, on a blank screen.
    const int fd = ::open(state_file_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Nothing at the path (a dangling link included) is a first run; anything else is a
        // file that is there and must be kept.
        if (errno != ENOENT && errno != ENOTDIR) {
            keep_unreadable_file(std::strerror(errno));
        }
        return 0;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        keep_unreadable_file(std::strerror(errno));
        ::close(fd);
        return 0;
    }
    if (!S_ISREG(status.st_mode)) {
        keep_unreadable_file("not a regular file");
        ::close(fd);
        return 0;
    }
    // The file's bytes overlay the image of the state as it is, so a short file changes only
    // the bytes it has: a field that the end cuts takes the bytes that are there and keeps
    // its own after them, and the fields past the end keep their values. Bytes after the
    // image are not read.
    StateImage image = encode_state();
    const ssize_t count = read_up_to(fd, image);
    const int read_error = errno;
    ::close(fd);
    if (count < 0) {
        keep_unreadable_file(std::strerror(read_error));
        return 0;
    }
    decode_state(image);
    if (status.st_size == static_cast<off_t>(state_file_size)) {
        file_record.image_in_file = image;
    }
    return 1;
}

std::error_code save_state_image(const std::filesystem::path& path, const StateImage& image,
                                 RenameFunction rename_file) {
    if (path.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    std::filesystem::path target = path;
    if (const std::error_code error = resolve_links(target)) {
        return error;
    }
    // The new file must be in the same folder as the target for the rename to replace it.
    const std::filesystem::path folder = folder_of(target);
    if (const std::error_code error = make_private_folders(folder)) {
        return error;
    }
    std::string temporary_name = target.native() + temporary_file_suffix;
    const int fd = ::mkstemp(temporary_name.data());
    if (fd < 0) {
        return last_system_error();
    }
    std::error_code error = write_all(fd, image);
    if (!error) {
        error = sync_to_disk(fd);
    }
    if (::close(fd) != 0 && !error) {
        error = last_system_error();
    }
    if (!error && rename_file(temporary_name.c_str(), target.c_str()) != 0) {
        error = last_system_error();
    }
    if (error) {
        ::unlink(temporary_name.c_str());
        return error;
    }
    return sync_folder(folder);
}

namespace {

// Writes the image into the state file, keeping the record of what the file holds.
bool save_image(const StateImage& image) {
    if (state_file_path.empty() || !state_file_writable || !file_record.unreadable_reason.empty()) {
        return false;
    }
    if (const std::error_code error = save_state_image(state_file_path, image, ::rename)) {
        file_record.save_failure = error.message();
        return false;
    }
    file_record.image_in_file = image;
    file_record.save_failure.clear();
    return true;
}

} // namespace

bool save_state_file() {
    return save_image(encode_state());
}

void note_completed_state() {
    file_record.completed_state = encode_state();
}

void save_completed_state() {
    if (file_record.completed_state && file_record.completed_state != file_record.image_in_file) {
        save_image(*file_record.completed_state);
    }
}

void remove_abandoned_temporary_files() {
    std::filesystem::path target = state_file_path;
    if (target.empty() || resolve_links(target)) {
        return;
    }
    const std::string file_name = target.filename().string();
    const std::time_t abandoned_before = std::time(nullptr) - abandoned_temporary_age_seconds;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder_of(target), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::filesystem::path& temporary = entry->path();
        struct stat status {};
        if (is_temporary_name(temporary.filename().string(), file_name) &&
            ::lstat(temporary.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_mtime < abandoned_before) {
            ::unlink(temporary.c_str());
        }
    }
}

std::vector<std::string> state_file_problems() {
    std::vector<std::string> problems;
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "'" + path.
    std::string quoted_path = "'";
    quoted_path += state_file_path.string();
    quoted_path += '\'';
    if (!file_record.unreadable_reason.empty()) {
        problems.push_back("the state file " + quoted_path + " cannot be read (" +
                           file_record.unreadable_reason +
                           "): the calculator started from zeros and left the file as it was");
    }
    if (!file_record.save_failure.empty()) {
        problems.push_back("the state could not be saved to " + quoted_path + ": " +
                           file_record.save_failure);
    }
    return problems;
}

} // namespace rpn
