// The state file is the 132-byte image of the state's stored fields, each at a fixed offset with a
// fixed width, little-endian: doubles as their IEEE 754 bit pattern, integers as 16-bit two's
// complement. There is no header, version or checksum. The default file is taken as it is,
// whatever its values; a file that the user named is first checked to be a state file, by its
// size and by the range of its 16-bit fields, so that no document is taken for one.
//
// A save (state_save.cpp) never tears the file. Through a symbolic link the save goes to the
// link's final target, so that the link stays. A file that exists but cannot be read is never
// written over: it may hold the user's numbers (a file of another owner, say), and a run that
// started from zeros would lose them. Nor is a file that the user named but that is no state file
// by its size, nor one that the user made read-only.
#include "persist/state_file.h"

#include "model/calc_state.h"
#include "model/commands.h"
#include "persist/state_file_internal.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <type_traits>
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

// The display mode is stored as its value: FIX 0, SCI 1, and whatever else a file held.
static_assert(static_cast<std::int16_t>(DisplayMode::fix) == 0 &&
              static_cast<std::int16_t>(DisplayMode::sci) == 1);

// Every stored field of the state with its offset, in file order. Encoding and decoding both
// walk this one list, so they cannot disagree about the layout. State is CalcState, const for
// encoding.
template <typename State, typename OnDouble, typename OnInt16>
void for_each_stored_field(State& state, OnDouble on_double, OnInt16 on_int16) {
    for (std::size_t index = 0; index < stack_depth; ++index) {
        on_double(stack_offset + index * double_width, state.stack[index]);
    }
    for (std::size_t index = 0; index < register_count; ++index) {
        on_double(registers_offset + index * double_width, state.registers[index]);
    }
    on_int16(command_code_offset, state.command_code);
    on_int16(error_shown_offset, state.error_shown);
    on_int16(digit_lift_offset, state.digit_lift);
    on_int16(recall_lift_offset, state.recall_lift);
    on_int16(sci_mode_offset, state.display_mode);
    on_double(last_x_offset, state.last_x);
    on_int16(display_digits_offset, state.display_digits);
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

// Why a save fails where no place for the state file could be formed.
constexpr char no_state_file_place[] =
    "no place for the state file, as neither XDG_STATE_HOME (an absolute path) nor HOME is set";

// 'path', quoted as the messages show it.
std::string quoted(const std::filesystem::path& path) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "'" + path.
    std::string text = "'";
    text += path.string();
    text += '\'';
    return text;
}

constexpr char file_left_as_it_was[] =
    ": the calculator started from zeros and left the file as it was";

// The file at the path cannot be used: it stays as it is for the rest of the run.
void keep_unreadable_file(StateFile& file, std::string_view reason) {
    const std::filesystem::path& path = file.path;
    file.kept_file_problem =
        "the state file " + quoted(path) + " cannot be read (" + std::string(reason) + ")";
}

// Whether a file of this size can be a state file: one that a save wrote, or an empty one
// (which a user makes to name a new session's file).
bool has_state_file_size(off_t size) {
    return size == 0 || size == static_cast<off_t>(state_file_size);
}

// "(900 bytes, not 132)", for a file that is no state file by its size.
std::string foreign_size(off_t size) {
    return "(" + std::to_string(size) + " bytes, not " + std::to_string(state_file_size) + ")";
}

// The 16-bit fields that a state file written by the program holds within a range.
struct StoredRange {
    std::size_t offset;
    std::string_view name;
    int low;
    int high;
};
constexpr int highest_display_digits = 9;
constexpr std::array<StoredRange, 6> stored_ranges{{
    {command_code_offset, "command code", 0, command_count - 1},
    {error_shown_offset, "error flag", 0, 1},
    {digit_lift_offset, "digit lift flag", 0, 1},
    {recall_lift_offset, "recall lift flag", 0, 1},
    {sci_mode_offset, "display mode", 0, 1},
    {display_digits_offset, "digit count", 0, highest_display_digits},
}};

// "(its command code reads 30840, not 0 to 40)", for the first field of a 132-byte file that
// holds what no save writes (a text of 132 bytes, say); none when each is within its range.
std::optional<std::string> foreign_content(const StateImage& image) {
    for (const StoredRange& range : stored_ranges) {
        const auto value =
            static_cast<std::int16_t>(get_little_endian(image, range.offset, int16_width));
        if (value < range.low || value > range.high) {
            return "(its " + std::string(range.name) + " reads " + std::to_string(value) +
                   ", not " + std::to_string(range.low) + (range.high == 1 ? " or " : " to ") +
                   std::to_string(range.high) + ")";
        }
    }
    return std::nullopt;
}

// A file that the user named is, by its size or its content, something else (notes, a
// document given by mistake): reading it would start from nonsense, and a save would destroy
// it. why is what tells, in parentheses.
void keep_foreign_file(StateFile& file, const std::string& why) {
    const std::filesystem::path& path = file.path;
    file.kept_file_problem = quoted(path) + " is not a state file " + why;
}

// Whether the file opened at path (its status) may be read as the state; if not, it is kept
// as it is for the rest of the run.
bool may_read_as_state(StateFile& file, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        keep_unreadable_file(file, "not a regular file");
        return false;
    }
    if (file.place == StateFilePlace::named_by_user && !has_state_file_size(status.st_size)) {
        keep_foreign_file(file, foreign_size(status.st_size));
        return false;
    }
    return true;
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

StateImage encode_state(const CalcState& state) {
    StateImage image{};
    for_each_stored_field(
        state,
        [&](std::size_t offset, double value) {
            put_little_endian(image, offset, std::bit_cast<std::uint64_t>(value), double_width);
        },
        [&](std::size_t offset, auto value) {
            put_little_endian(image, offset,
                              static_cast<std::uint16_t>(static_cast<std::int16_t>(value)),
                              int16_width);
        });
    return image;
}

void decode_state(const StateImage& image, CalcState& state) {
    for_each_stored_field(
        state,
        [&](std::size_t offset, double& field) {
            field = std::bit_cast<double>(get_little_endian(image, offset, double_width));
        },
        [&](std::size_t offset, auto& field) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(
                static_cast<std::int16_t>(get_little_endian(image, offset, int16_width)));
        });
}

std::int16_t stored_display_mode(DisplayMode mode) {
    return static_cast<std::int16_t>(mode);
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

namespace {

// Opens the file at the path for reading as the state, with its status; -1 when there is none
// to read. A file that is there but cannot be read as the state is kept as it is.
int open_state_file(StateFile& file, struct stat& status) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer, on a blank screen.
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Nothing at the path (a dangling link included) is a first run; anything else is a
        // file that is there and must be kept.
        if (errno != ENOENT && errno != ENOTDIR) {
            keep_unreadable_file(file, std::strerror(errno));
        }
        return -1;
    }
    if (::fstat(fd, &status) != 0) {
        keep_unreadable_file(file, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (!may_read_as_state(file, status)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool load_state_file(StateFile& file, CalcState& state) {
    if (file.path.empty()) {
        return false;
    }
    struct stat status {};
    const int fd = open_state_file(file, status);
    if (fd < 0) {
        return false;
    }
    // The file's bytes overlay the image of the state as it is, so a short file changes only
    // the bytes it has: a field that the end cuts takes the bytes that are there and keeps
    // its own after them, and the fields past the end keep their values. Bytes after the
    // image are not read.
    StateImage image = encode_state(state);
    const ssize_t count = read_up_to(fd, image);
    const int read_error = errno;
    ::close(fd);
    if (count < 0) {
        keep_unreadable_file(file, std::strerror(read_error));
        return false;
    }
    const std::optional<std::string> foreign =
        file.place == StateFilePlace::named_by_user && count == std::ssize(image)
            ? foreign_content(image)
            : std::nullopt;
    if (foreign) {
        keep_foreign_file(file, *foreign);
        return false;
    }
    decode_state(image, state);
    if (status.st_size == static_cast<off_t>(state_file_size)) {
        file.image_in_file = image;
    }
    return true;
}

namespace {

// Why a file that the user named is no longer one to save over: it was a state file, or
// missing, when the run started, but something else (an editor, a copy) has put a document in
// its place since.
std::optional<std::string> replaced_by_foreign_file(const StateFile& file) {
    struct stat status {};
    if (file.place != StateFilePlace::named_by_user || ::stat(file.path.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode) || has_state_file_size(status.st_size)) {
        return std::nullopt;
    }
    return "it is no longer a state file " + foreign_size(status.st_size) +
           ", and was left as it is";
}

// Only the program's own folder is made; a folder that the user named must exist.
MissingFolders missing_folders_of(const StateFile& file) {
    return file.place == StateFilePlace::default_place ? MissingFolders::are_made
                                                       : MissingFolders::are_an_error;
}

// Writes the image into the state file, keeping the record of what the file holds.
bool save_image(StateFile& file, const StateImage& image) {
    if (!file.writable) {
        return false;
    }
    if (file.place == StateFilePlace::unavailable) {
        file.save_failure = no_state_file_place;
        return false;
    }
    if (file.path.empty() || !file.kept_file_problem.empty()) {
        return false;
    }
    if (const std::optional<std::string> replaced = replaced_by_foreign_file(file)) {
        file.save_failure = *replaced;
        return false;
    }
    if (const std::optional<std::string> failure =
            save_state_image(file.path, image, missing_folders_of(file), every_step_goes_on)) {
        file.save_failure = *failure;
        return false;
    }
    file.image_in_file = image;
    file.save_failure.clear();
    return true;
}

} // namespace

bool save_state_file(StateFile& file, const CalcState& state) {
    return save_image(file, encode_state(state));
}

void note_completed_state(StateFile& file, const CalcState& state) {
    file.completed_state = encode_state(state);
}

void save_completed_state(StateFile& file) {
    if (file.completed_state && file.completed_state != file.image_in_file) {
        save_image(file, *file.completed_state);
    }
}

std::optional<std::string> why_state_cannot_be_saved(const StateFile& file) {
    if (!file.writable || (file.path.empty() && file.place != StateFilePlace::unavailable)) {
        return std::nullopt;
    }
    if (file.place == StateFilePlace::unavailable) {
        return std::string(no_state_file_place);
    }
    // What the run's own load will find, without touching the run's record of the file.
    StateFile probe(file.path, file.place);
    CalcState state;
    load_state_file(probe, state);
    if (!probe.kept_file_problem.empty()) {
        return probe.kept_file_problem;
    }
    const std::optional<std::string> failure = try_state_save(file.path, missing_folders_of(file));
    return failure ? std::optional("the state cannot be saved to " + quoted(file.path) + ": " +
                                   *failure)
                   : std::nullopt;
}

std::vector<std::string> state_file_problems(const StateFile& file) {
    std::vector<std::string> problems;
    if (!file.kept_file_problem.empty()) {
        problems.push_back(file.kept_file_problem + file_left_as_it_was);
    }
    if (!file.save_failure.empty()) {
        const std::string where = file.path.empty() ? std::string() : " to " + quoted(file.path);
        problems.push_back("the state could not be saved" + where + ": " + file.save_failure);
    }
    return problems;
}

} // namespace rpn
