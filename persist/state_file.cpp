// The state file is the 132-byte image of calc's stored fields, each at a fixed offset with a
// fixed width, little-endian: doubles as their IEEE 754 bit pattern, integers as 16-bit two's
// complement. There is no header, version or checksum, and nothing is checked for range when
// it is read back.
//
// A save never tears the file: the image goes into a new file in the same folder, is flushed
// to the disk and then renamed over the old one, so a crash leaves either the old file or the
// new one.
#include "persist/state_file.h"

#include "model/calc_state.h"
#include "persist/state_file_internal.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// mkstemp replaces the six X with a unique name.
constexpr char temporary_file_suffix[] = ".XXXXXX";

// Makes the folder and every missing folder above it with private_folder_mode; folders that
// exist already keep their mode.
bool make_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : folder) {
        prefix /= part;
        std::error_code ignored;
        if (::mkdir(prefix.c_str(), private_folder_mode) != 0 &&
            !std::filesystem::is_directory(prefix, ignored)) {
            return false;
        }
    }
    return true;
}

// Writes all the bytes, going on after short writes and interrupted calls.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool sync_to_disk(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Flushes the folder's entries, so that the rename itself survives a crash.
bool sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = sync_to_disk(fd);
    return ::close(fd) == 0 && synced;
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

std::int16_t load_state_file() {
    if (state_file_path.empty()) {
        return 0;
    }
    const int fd = ::open(state_file_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    // The file's bytes overlay the image of the state as it is, so a short file changes only
    // the bytes it has: a field that the end cuts takes the bytes that are there and keeps
    // its own after them, and the fields past the end keep their values. Bytes after the
    // image are not read.
    StateImage image = encode_state();
    const ssize_t count = read_up_to(fd, image);
    ::close(fd);
    if (count < 0) {
        return 0;
    }
    decode_state(image);
    return 1;
}

bool save_state_image(const std::filesystem::path& path, const StateImage& image,
                      RenameFunction rename_file) {
    if (path.empty()) {
        return false;
    }
    // The new file must be in the same folder as the old one for the rename to replace it.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (!make_private_folders(folder)) {
        return false;
    }
    std::string temporary_name = path.native() + temporary_file_suffix;
    const int fd = ::mkstemp(temporary_name.data());
    if (fd < 0) {
        return false;
    }
    const bool written = write_all(fd, image) && sync_to_disk(fd);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || rename_file(temporary_name.c_str(), path.c_str()) != 0) {
        ::unlink(temporary_name.c_str());
        return false;
    }
    return sync_folder(folder);
}

bool save_state_file() {
    return save_state_image(state_file_path, encode_state(), ::rename);
}

} // namespace rpn
