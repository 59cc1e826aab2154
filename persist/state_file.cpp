// The state file is the 132-byte image of the state's stored fields, each at a fixed offset with a
// fixed width, little-endian: doubles as their IEEE 754 bit pattern, integers as 16-bit two's
// complement. There is no header, version or checksum, and nothing is checked for range when
// it is read back.
//
// A save never tears the file: the image goes into a new file in the same folder, is flushed
// to the disk and then renamed over the old one, so a crash leaves either the old file or the
// new one. Through a symbolic link the save goes to the link's final target, so that the link
// stays. A file that exists but cannot be read is never written over: it may hold the user's
// numbers (a file of another owner, say), and a run that started from zeros would lose them.
// Nor is a file that the user named but that is no state file by its size, nor one that the
// user made read-only. A save keeps the file's permission bits.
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

// Only the owner may look into the folders that are made for the state file.
constexpr mode_t private_folder_mode = 0700;

// The temporary file is ".<state file's name>.rpncalc-" and six letters or digits that mkstemp
// picks: a hidden name with the program's mark, which no user would give a file of their own,
// so that the cleanup at start never takes one for a leftover.
constexpr char temporary_file_prefix[] = ".";
constexpr char temporary_file_marker[] = ".rpncalc-";
constexpr char temporary_unique_template[] = "XXXXXX";
constexpr std::size_t temporary_unique_length = sizeof temporary_unique_template - 1;

// mkstemp makes the temporary file with this mode, and a leftover has it unless the save had
// already given it the mode of the file it was to replace.
constexpr mode_t temporary_file_mode = 0600;
constexpr mode_t permission_bits = 0777;

// A save writes 132 bytes and renames them within moments; a temporary file this old was left
// by a save that never ended. A younger one may be another instance's save on its way.
constexpr std::time_t abandoned_temporary_age_seconds = 10;

// Why a save fails where no place for the state file could be formed.
constexpr char no_state_file_place[] =
    "no place for the state file, as neither XDG_STATE_HOME (an absolute path) nor HOME is set";

// As Linux, give up after this many symbolic links (ELOOP).
constexpr int symbolic_link_limit = 40;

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

// Makes the folder with private_folder_mode, which mkdir would narrow by the umask: under a
// umask such as 0277 the owner could not write in the folder made for the state file.
int make_private_folder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), private_folder_mode) != 0) {
        return -1;
    }
    return ::chmod(folder.c_str(), private_folder_mode);
}

// Makes the folder with private_folder_mode, and before it each missing folder above it;
// folders that exist already keep their mode. Only what is missing is touched.
std::error_code make_private_folders(const std::filesystem::path& folder) {
    if (make_private_folder(folder) == 0 || errno == EEXIST) {
        return {};
    }
    const std::filesystem::path above = folder.parent_path();
    if (errno != ENOENT || above.empty() || above == folder) {
        return last_system_error();
    }
    if (const std::error_code error = make_private_folders(above)) {
        return error;
    }
    return make_private_folder(folder) == 0 ? std::error_code{} : last_system_error();
}

// Makes the temporary file from the template in name (mkstemp fills in its unique part) and
// returns its descriptor, or -1 with errno set. The folders are made only when the file
// cannot be made for want of one, so that a save in place costs no look along the path.
int make_temporary_file(std::string& name, const std::filesystem::path& folder,
                        MissingFolders missing_folders) {
    const std::string name_template = name;
    const int fd = ::mkstemp(name.data());
    if (fd >= 0 || errno != ENOENT || missing_folders != MissingFolders::are_made) {
        return fd;
    }
    if (const std::error_code error = make_private_folders(folder)) {
        errno = error.value();
        return -1;
    }
    name = name_template;
    return ::mkstemp(name.data());
}

// The permission bits that the file at target gets from a save: those that it has, or for a
// new file temporary_file_mode, which mode holds already. A file without its owner's write bit
// was made read-only on purpose, and is not replaced.
std::error_code mode_for_replacing(const std::filesystem::path& target, mode_t& mode) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? std::error_code{} : last_system_error();
    }
    if ((status.st_mode & S_IWUSR) == 0) {
        return std::make_error_code(std::errc::permission_denied);
    }
    mode = status.st_mode & permission_bits;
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
    int result = 0;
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

// The temporary file's name for the state file `file_name`, before mkstemp fills its
// unique part.
std::string temporary_file_name(std::string_view file_name) {
    std::string name = temporary_file_prefix;
    name += file_name;
    name += temporary_file_marker;
    name += temporary_unique_template;
    return name;
}

// Whether name is that of a temporary file made for the state file `file_name`.
bool is_temporary_name(std::string_view name, std::string_view file_name) {
    const std::string pattern = temporary_file_name(file_name);
    const std::size_t fixed_length = pattern.size() - temporary_unique_length;
    if (name.size() != pattern.size() ||
        name.substr(0, fixed_length) != pattern.substr(0, fixed_length)) {
        return false;
    }
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(fixed_length), name.end(),
        [](char character) { return std::isalnum(static_cast<unsigned char>(character)) != 0; });
}

// Whether a file with a temporary file's name (its lstat status) is one that a save by this
// user made and abandoned. Each test rules out a file of the user's or another's that merely
// looks like one: a link, a folder, another owner, a mode or a size that no save gives.
bool is_abandoned_temporary(const struct stat& status, uid_t user, std::time_t abandoned_before) {
    return S_ISREG(status.st_mode) && status.st_uid == user &&
           (status.st_mode & 07777) == temporary_file_mode &&
           (status.st_size == 0 || status.st_size == static_cast<off_t>(state_file_size)) &&
           status.st_mtime < abandoned_before;
}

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
    file.kept_file_problem = "the state file " + quoted(path) + " cannot be read (" +
                             std::string(reason) + ")" + file_left_as_it_was;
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

// A file that the user named is, by its size, something else (notes, a document given by
// mistake): reading it would start from nonsense, and a save would destroy it.
void keep_foreign_file(StateFile& file, off_t size) {
    const std::filesystem::path& path = file.path;
    file.kept_file_problem =
        quoted(path) + " is not a state file " + foreign_size(size) + file_left_as_it_was;
}

// Whether the file opened at path (its status) may be read as the state; if not, it is kept
// as it is for the rest of the run.
bool may_read_as_state(StateFile& file, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        keep_unreadable_file(file, "not a regular file");
        return false;
    }
    if (file.place == StateFilePlace::named_by_user && !has_state_file_size(status.st_size)) {
        keep_foreign_file(file, status.st_size);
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
    decode_state(image, state);
    if (status.st_size == static_cast<off_t>(state_file_size)) {
        file.image_in_file = image;
    }
    return true;
}

std::error_code save_state_image(const std::filesystem::path& path, const StateImage& image,
                                 MissingFolders missing_folders, RenameFunction rename_file) {
    if (path.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    std::filesystem::path target = path;
    if (const std::error_code error = resolve_links(target)) {
        return error;
    }
    mode_t mode = temporary_file_mode;
    if (const std::error_code error = mode_for_replacing(target, mode)) {
        return error;
    }
    // The new file must be in the same folder as the target for the rename to replace it.
    const std::filesystem::path folder = folder_of(target);
    std::string temporary_name =
        (folder / temporary_file_name(target.filename().native())).native();
    const int fd = make_temporary_file(temporary_name, folder, missing_folders);
    if (fd < 0) {
        return last_system_error();
    }
    std::error_code error = write_all(fd, image);
    if (!error) {
        error = sync_to_disk(fd);
    }
    // Last, so that a save cut short leaves a file that the cleanup at start knows for its own.
    if (!error && ::fchmod(fd, mode) != 0) {
        error = last_system_error();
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
    const MissingFolders missing_folders = file.place == StateFilePlace::default_place
                                               ? MissingFolders::are_made
                                               : MissingFolders::are_an_error;
    if (const std::error_code error =
            save_state_image(file.path, image, missing_folders, ::rename)) {
        file.save_failure = error.message();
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

void remove_abandoned_temporary_files(const StateFile& file) {
    std::filesystem::path target = file.path;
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
            ::lstat(temporary.c_str(), &status) == 0 &&
            is_abandoned_temporary(status, ::geteuid(), abandoned_before)) {
            ::unlink(temporary.c_str());
        }
    }
}

std::vector<std::string> state_file_problems(const StateFile& file) {
    std::vector<std::string> problems;
    if (!file.kept_file_problem.empty()) {
        problems.push_back(file.kept_file_problem);
    }
    if (!file.save_failure.empty()) {
        const std::string where = file.path.empty() ? std::string() : " to " + quoted(file.path);
        problems.push_back("the state could not be saved" + where + ": " + file.save_failure);
    }
    return problems;
}

} // namespace rpn
