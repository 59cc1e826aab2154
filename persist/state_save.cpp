// The atomic save of the state file and the cleanup of what a save cut short left behind.
//
// A save never tears the file: the image goes into a new file in the same folder, is flushed
// to the disk and then renamed over the old one, so a crash leaves either the old file or the
// new one. All of it works relative to the folder, opened once, so that a path near PATH_MAX
// is saved as well as a short one.
//
// The new file (the temporary file) is made owner-only whatever the umask, and its maker holds
// an flock on it until the save has ended. A save killed before its rename leaves the
// temporary file behind; the cleanup at the next start removes it, and only it: a file with
// the temporary name of this state file that no process holds locked, of the size of an image
// (or empty), and with the owner and mode that a save gives its temporary file, at its making
// or once the target's have been put on it.
#include "model/utf8.h"
#include "persist/state_file.h"
#include "persist/state_file_internal.h"
#include "persist/write_all.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rpn {

namespace {

// Only the owner may look into the folders that are made for the state file.
constexpr mode_t private_folder_mode = 0700;

// The temporary file is ".<state file's name>.rpncalc-" and six letters or digits: a hidden
// name with the program's mark, which no user would give a file of their own. A state file's
// name too long for that is shortened (see shortened_name).
constexpr char temporary_file_prefix[] = ".";
constexpr char temporary_file_marker[] = ".rpncalc-";
constexpr char temporary_unique_template[] = "XXXXXX";
constexpr std::size_t temporary_unique_length = sizeof temporary_unique_template - 1;
constexpr std::string_view unique_characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// As mkstemp, give up after this many names taken (EEXIST).
constexpr int temporary_name_attempts = 100;

// The temporary file's mode from its making, whatever the umask.
constexpr mode_t temporary_file_mode = 0600;
constexpr mode_t umask_for_temporary_file = 0077;
// The bits of a mode that a save keeps: the permission bits, setuid, setgid and sticky.
constexpr mode_t kept_mode_bits = 07777;

// As Linux, give up after this many symbolic links (ELOOP).
constexpr int symbolic_link_limit = 40;

// A file descriptor, closed when it goes out of scope.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

std::string error_text(int error) {
    return std::error_code(error, std::system_category()).message();
}

std::string last_error_text() {
    return error_text(errno);
}

std::error_code last_system_error() {
    return {errno, std::system_category()};
}

int open_folder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Gives what root makes in another user's folder to that user (and the folder's group), as
// the state in it is theirs: under sudo with HOME kept, a file or folder of root's in their
// home would be one they could neither read nor save again. Anyone else's stays theirs.
int give_to_folder_owner(int fd, int folder) {
    struct stat status {};
    if (::geteuid() != 0) {
        return 0;
    }
    if (::fstat(folder, &status) != 0) {
        return -1;
    }
    return status.st_uid == 0 ? 0 : ::fchown(fd, status.st_uid, status.st_gid);
}

// Makes the folder with private_folder_mode, which mkdir would narrow by the umask: under a
// umask such as 0277 the owner could not write in the folder made for the state file. The
// mode and owner go on through a descriptor: whoever may write the folder above could put a
// link in the new folder's place.
int make_private_folder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), private_folder_mode) != 0) {
        return -1;
    }
    const Descriptor made(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const Descriptor above(open_folder(folder_of(folder)));
    if (!made || !above || ::fchmod(made.get(), private_folder_mode) != 0) {
        return -1;
    }
    return give_to_folder_owner(made.get(), above.get());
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

// Opens the target's folder; the folders are made only when it is missing, so that a save in
// place costs no look along the path.
std::optional<std::string> open_target_folder(const std::filesystem::path& folder,
                                              MissingFolders missing_folders, Descriptor& fd) {
    fd = Descriptor(open_folder(folder));
    if (!fd && errno == ENOENT && missing_folders == MissingFolders::are_made) {
        if (const std::error_code error = make_private_folders(folder)) {
            return error.message();
        }
        fd = Descriptor(open_folder(folder));
    }
    return fd ? std::nullopt : std::optional(last_error_text());
}

// Writes the whole image (write_all), or says why not.
std::optional<std::string> write_image(int fd, std::span<const std::uint8_t> image) {
    const std::error_code error = write_all(fd, std::as_bytes(image));
    return error ? std::optional(error.message()) : std::nullopt;
}

// Flushes the file, or the folder's entries. A file system that cannot sync a folder (EINVAL)
// has done the rename all the same.
std::optional<std::string> sync_to_disk(int fd) {
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL ? std::nullopt : std::optional(last_error_text());
}

int lock(int fd, int operation) {
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Whether the name in the folder is the file open at fd.
bool names_the_file(int folder, const std::string& name, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// The room for the state file's name in its temporary file's name, which no file system lets
// be longer than NAME_MAX.
constexpr std::size_t temporary_name_room = NAME_MAX - (sizeof temporary_file_prefix - 1) -
                                            (sizeof temporary_file_marker - 1) -
                                            temporary_unique_length;
constexpr char digest_mark = '~';
constexpr std::size_t digest_length = 16;

// A name too long for the room: its first bytes (cut between two characters), then a digest of
// it whole (FNV-1a), so that two long names that begin alike have temporary names of their own.
std::string shortened_name(std::string_view name) {
    std::uint64_t digest = 14695981039346656037U;
    for (const char byte : name) {
        digest = (digest ^ static_cast<unsigned char>(byte)) * 1099511628211U;
    }
    std::size_t kept = temporary_name_room - 1 - digest_length;
    while (kept > 0 && is_utf8_continuation(name[kept])) {
        --kept;
    }
    std::array<char, digest_length + 1> digits{};
    std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(digest));
    return std::string(name.substr(0, kept)) + digest_mark + digits.data();
}

// The temporary file's name for the state file `file_name`, before its unique part is
// filled in.
std::string temporary_file_name(std::string_view file_name) {
    std::string name = temporary_file_prefix;
    name += file_name.size() <= temporary_name_room ? std::string(file_name)
                                                    : shortened_name(file_name);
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

// Fills the last temporary_unique_length characters of the name with random letters and
// digits; the clock stands in where the system has no random bytes to give.
void fill_unique_part(std::string& name) {
    std::array<unsigned char, temporary_unique_length> random{};
    if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
        static_cast<ssize_t>(random.size())) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        auto seed = static_cast<std::uint64_t>(now.tv_nsec) ^
                    (static_cast<std::uint64_t>(::getpid()) << 32U);
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005U + 1442695040888963407U;
        }
    }
    const std::size_t start = name.size() - temporary_unique_length;
    for (std::size_t index = 0; index < temporary_unique_length; ++index) {
        name[start + index] = unique_characters[random[index] % unique_characters.size()];
    }
}

// Makes the file with temporary_file_mode, which the umask would narrow: under a umask such as
// 0277 the cleanup could not tell the leftover from a file of the user's.
int make_owner_only_file(int folder, const std::string& name) {
    const mode_t umask_before = ::umask(umask_for_temporary_file);
    const int fd =
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 temporary_file_mode);
    const int open_error = errno;
    ::umask(umask_before);
    errno = open_error;
    return fd;
}

// The file that a save replaces, as the save found it: its status, and a descriptor to read
// its attributes from. Neither, for a new file.
struct ReplacedFile {
    std::optional<struct stat> status;
    Descriptor fd;
};

// Looks at the file that the save is to replace. A file without its owner's write bit is not
// replaced: the user has made it read-only.
std::optional<std::string> look_at_target(int folder, const std::string& name,
                                          ReplacedFile& replaced) {
    replaced.fd =
        Descriptor(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!replaced.fd) {
        return errno == ENOENT ? std::nullopt : std::optional(last_error_text());
    }
    struct stat status {};
    if (::fstat(replaced.fd.get(), &status) != 0) {
        return last_error_text();
    }
    if (S_ISDIR(status.st_mode)) {
        return error_text(EISDIR);
    }
    if ((status.st_mode & S_IWUSR) == 0) {
        return error_text(EACCES);
    }
    replaced.status = status;
    return std::nullopt;
}

// Gives the new file the replaced one's owner and group. Only root may give a file to another
// user, and a user only a group of theirs: a save that cannot keep them would take the file
// from its owner (or its group), so it fails instead.
std::optional<std::string> keep_owner(int fd, const struct stat& replaced) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        return last_error_text();
    }
    if ((made.st_uid == replaced.st_uid && made.st_gid == replaced.st_gid) ||
        ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0) {
        return std::nullopt;
    }
    if (errno != EPERM) {
        return last_error_text();
    }
    if (made.st_uid != replaced.st_uid) {
        return "it belongs to another user (uid " + std::to_string(replaced.st_uid) +
               "), and a save by uid " + std::to_string(made.st_uid) +
               " would take it from its owner";
    }
    return "its group (gid " + std::to_string(replaced.st_gid) +
           ") is not one of the saver's, and a save would take it from that group";
}

// The names in an attribute list (each ends in a NUL), or the value of one attribute: the
// call fills the buffer, or gives the size to make it with a null buffer. An empty text where
// the file system keeps no attributes.
template <typename Call> std::optional<std::string> attribute_text(Call call, std::string& text) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) {
            text.clear();
            return errno == ENOTSUP ? std::nullopt : std::optional(last_error_text());
        }
        text.resize(static_cast<std::size_t>(size));
        const ssize_t filled = call(text.data(), text.size());
        if (filled >= 0) {
            text.resize(static_cast<std::size_t>(filled));
            return std::nullopt;
        }
        if (errno != ERANGE) { // else it grew since its size was asked for
            return last_error_text();
        }
    }
}

std::optional<std::string> attribute_names(int fd, std::vector<std::string>& names) {
    std::string list;
    std::optional<std::string> failure = attribute_text(
        [fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); }, list);
    names.clear();
    for (std::size_t start = 0; start < list.size(); start = list.find('\0', start) + 1) {
        names.emplace_back(list.c_str() + start);
    }
    return failure;
}

// Copies every extended attribute of the replaced file onto the new one, its POSIX ACL
// (system.posix_acl_access) among them, and removes from the new file those that the replaced
// one lacks (an ACL inherited from the folder's default ACL, say).
std::optional<std::string> keep_attributes(int fd, int replaced_fd) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    std::optional<std::string> failure = attribute_names(replaced_fd, wanted);
    failure = failure ? failure : attribute_names(fd, present);
    for (const std::string& name : present) {
        if (!failure && std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(fd, name.c_str()) != 0) {
            failure = "the new file's extended attribute " + name + " cannot be removed (" +
                      last_error_text() + ")";
        }
    }
    std::string value;
    for (const std::string& name : wanted) {
        failure = failure ? failure
                          : attribute_text(
                                [&](char* buffer, std::size_t size) {
                                    return ::fgetxattr(replaced_fd, name.c_str(), buffer, size);
                                },
                                value);
        if (!failure && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            failure =
                "its extended attribute " + name + " cannot be kept (" + last_error_text() + ")";
        }
    }
    return failure;
}

// The kept bits of a mode in octal, at least four digits, as chmod takes them.
std::string mode_text(mode_t mode) {
    std::array<char, 8> digits{};
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(),
                      static_cast<unsigned>(mode & kept_mode_bits), 8);
    const std::string text(digits.data(), written.ptr);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

// Whether the new file has the replaced one's mode: the system drops setgid, unasked, for a
// user outside the file's group.
std::optional<std::string> check_mode(int fd, const struct stat& replaced) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        return last_error_text();
    }
    if ((made.st_mode & kept_mode_bits) == (replaced.st_mode & kept_mode_bits)) {
        return std::nullopt;
    }
    return "its mode " + mode_text(replaced.st_mode) + " cannot be kept (it would be " +
           mode_text(made.st_mode) + ")";
}

// The new file of one save, from its making beside the target to its rename over it. Until it
// is put in place, the temporary file is removed when the save ends.
class NewStateFile {
  public:
    explicit NewStateFile(SaveStepHook after_step) : after_step_(after_step) {}
    NewStateFile(const NewStateFile&) = delete;
    NewStateFile& operator=(const NewStateFile&) = delete;
    ~NewStateFile() {
        if (file_ && names_the_file(folder_.get(), temporary_name_, file_.get())) {
            ::unlinkat(folder_.get(), temporary_name_.c_str(), 0);
        }
    }

    // Every step up to the rename: the image in a new file that has the target's properties,
    // on the disk.
    std::optional<std::string> prepare(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> image,
                                       MissingFolders missing_folders) {
        std::filesystem::path target = path;
        if (const std::error_code error = resolve_links(target)) {
            return error.message();
        }
        target_name_ = target.filename().native();
        std::optional<std::string> failure =
            open_target_folder(folder_of(target), missing_folders, folder_);
        ReplacedFile replaced;
        failure = failure ? failure : look_at_target(folder_.get(), target_name_, replaced);
        failure = failure ? failure : make_temporary_file();
        failure = failure ? failure : step_done(SaveStep::temporary_made);
        failure = failure ? failure : write_image(file_.get(), image);
        failure = failure ? failure : step_done(SaveStep::image_written);
        failure = failure ? failure : keep_properties(replaced);
        failure = failure ? failure : sync_to_disk(file_.get());
        return failure ? failure : step_done(SaveStep::synced);
    }

    // Renames the new file over the target and flushes the folder.
    std::optional<std::string> put_in_place() {
        if (::renameat(folder_.get(), temporary_name_.c_str(), folder_.get(),
                       target_name_.c_str()) != 0) {
            return last_error_text();
        }
        // The name is the target's now: nothing is left to remove.
        file_ = Descriptor();
        std::optional<std::string> failure = step_done(SaveStep::renamed);
        failure = failure ? failure : sync_to_disk(folder_.get());
        return failure ? failure : step_done(SaveStep::folder_synced);
    }

  private:
    // Puts on the new file who may use the replaced one: its owner, group, permission bits,
    // ACL and extended attributes. A new file stays owner-only, its maker's or, made by root,
    // the folder's owner's.
    std::optional<std::string> keep_properties(const ReplacedFile& replaced) {
        const int fd = file_.get();
        if (!replaced.status) {
            return give_to_folder_owner(fd, folder_.get()) == 0 ? std::nullopt
                                                                : std::optional(last_error_text());
        }
        std::optional<std::string> failure = keep_owner(fd, *replaced.status);
        failure = failure ? failure : step_done(SaveStep::owner_kept);
        if (!failure && ::fchmod(fd, replaced.status->st_mode & kept_mode_bits) != 0) {
            failure = last_error_text();
        }
        failure = failure ? failure : step_done(SaveStep::mode_kept);
        failure = failure ? failure : keep_attributes(fd, replaced.fd.get());
        failure = failure ? failure : check_mode(fd, *replaced.status);
        return failure ? failure : step_done(SaveStep::attributes_kept);
    }

    std::optional<std::string> step_done(SaveStep step) const {
        const std::error_code error = after_step_(step);
        return error ? std::optional(error.message()) : std::nullopt;
    }

    // Makes the temporary file under a name of its own and locks it. A cleanup at another
    // start may remove the file between its making and the lock; then it is made again.
    std::optional<std::string> make_temporary_file() {
        for (int attempt = 0; attempt < temporary_name_attempts; ++attempt) {
            temporary_name_ = temporary_file_name(target_name_);
            fill_unique_part(temporary_name_);
            file_ = Descriptor(make_owner_only_file(folder_.get(), temporary_name_));
            if (!file_ && errno == EEXIST) {
                continue;
            }
            if (!file_ || lock(file_.get(), LOCK_EX) != 0) {
                return last_error_text();
            }
            if (names_the_file(folder_.get(), temporary_name_, file_.get())) {
                return std::nullopt;
            }
        }
        file_ = Descriptor();
        return error_text(EEXIST);
    }

    SaveStepHook after_step_;
    Descriptor folder_;
    std::string target_name_;
    std::string temporary_name_;
    Descriptor file_;
};

// The owners and modes that a save gives its temporary file: its maker's and owner-only at its
// making, the target's once they are put on it, and for a new file made by root the folder
// owner's (give_to_folder_owner).
struct TemporaryFileLooks {
    uid_t maker = 0;
    std::optional<uid_t> folder_owner;
    std::optional<struct stat> target;
};

// Whether a file with a temporary file's name (its lstat status) is one that a save made, as
// far as its status tells. Each test rules out a file of the user's or another's that merely
// looks like one: a link, a folder, an owner, a mode or a size that no save gives.
bool looks_like_temporary_file(const struct stat& status, const TemporaryFileLooks& looks) {
    const mode_t mode = status.st_mode & kept_mode_bits;
    const bool owner_of_a_save = status.st_uid == looks.maker ||
                                 status.st_uid == looks.folder_owner ||
                                 (looks.target && status.st_uid == looks.target->st_uid);
    const bool mode_of_a_save = mode == temporary_file_mode ||
                                (looks.target && mode == (looks.target->st_mode & kept_mode_bits));
    return S_ISREG(status.st_mode) && owner_of_a_save && mode_of_a_save &&
           (status.st_size == 0 || status.st_size == static_cast<off_t>(state_file_size));
}

// Removes the temporary file unless a save holds it: the lock is free only once its maker
// has ended.
void remove_unless_held(int folder, const char* name) {
    const Descriptor fd(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd && lock(fd.get(), LOCK_EX | LOCK_NB) == 0 && names_the_file(folder, name, fd.get())) {
        ::unlinkat(folder, name, 0);
    }
}

} // namespace

std::error_code every_step_goes_on(SaveStep) {
    return {};
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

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

std::optional<std::string> save_state_image(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> image,
                                            MissingFolders missing_folders,
                                            SaveStepHook after_step) {
    if (path.empty()) {
        return error_text(ENOENT);
    }
    NewStateFile file(after_step);
    const std::optional<std::string> failure = file.prepare(path, image, missing_folders);
    return failure ? failure : file.put_in_place();
}

std::optional<std::string> try_state_save(const std::filesystem::path& path,
                                          MissingFolders missing_folders) {
    if (path.empty()) {
        return error_text(ENOENT);
    }
    std::filesystem::path target = path;
    if (const std::error_code error = resolve_links(target)) {
        return error.message();
    }
    // Missing folders are made only by a real save: here it is enough that they can be.
    std::filesystem::path folder = folder_of(target);
    if (missing_folders == MissingFolders::are_made) {
        struct stat status {};
        while (::stat(folder.c_str(), &status) != 0 && errno == ENOENT &&
               folder.has_parent_path() && folder.parent_path() != folder) {
            folder = folder.parent_path();
        }
        if (folder != folder_of(target)) {
            return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0
                       ? std::nullopt
                       : std::optional(last_error_text());
        }
    }
    // An image's worth of bytes, so that a disk without room for one says so now.
    NewStateFile file(every_step_goes_on);
    return file.prepare(target, StateImage{}, missing_folders);
}

void remove_abandoned_temporary_files(const StateFile& file) {
    std::filesystem::path target = file.path;
    if (target.empty() || resolve_links(target)) {
        return;
    }
    const Descriptor folder(open_folder(folder_of(target)));
    // The listing takes a descriptor of its own, which closedir closes.
    const int listed = folder ? ::dup(folder.get()) : -1;
    DIR* const entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return;
    }
    const std::string file_name = target.filename().native();
    TemporaryFileLooks looks{
        .maker = ::geteuid(), .folder_owner = std::nullopt, .target = std::nullopt};
    if (struct stat status{}; looks.maker == 0 && ::fstat(folder.get(), &status) == 0) {
        looks.folder_owner = status.st_uid;
    }
    if (struct stat status{}; ::fstatat(folder.get(), file_name.c_str(), &status, 0) == 0) {
        looks.target = status;
    }
    while (const dirent* entry = ::readdir(entries)) {
        struct stat status {};
        if (is_temporary_name(entry->d_name, file_name) &&
            ::fstatat(folder.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            looks_like_temporary_file(status, looks)) {
            remove_unless_held(folder.get(), entry->d_name);
        }
    }
    ::closedir(entries);
}

} // namespace rpn
