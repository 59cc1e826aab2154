/*
 * Checks the calculator's state file from its bytes up to the paths it is kept under. The tests
 * compare states with a fixed 132-byte image, load files of various lengths and contents, and save
 * over old files, links, folders and other users' files. Saves are driven through save_state_file,
 * through the idle pair note_completed_state and save_completed_state, or through save_state_image
 * with a hook that is called after a step and can fail or kill the save there. The hooks receive
 * nothing but the step, so a test sets the globals stopping_step and hooked_folder first and reads
 * entries_at_stop afterwards. Saves that must die or run as another user happen in forked
 * children, whose memory changes do not reach the test.
 */
#include "model/calc_state.h"
#include "model/utf8.h"
#include "persist/state_file.h"
#include "persist/state_file_internal.h"
#include "tests/same_state.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <limits.h>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace rpn {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Builds a double from its exact bit pattern, which is how the tests get NaNs with a chosen
// payload and doubles spliced from two halves; no decimal literal can express these.
double from_bits(std::uint64_t pattern) {
    return std::bit_cast<double>(pattern);
}

// Reads the file as it is, without text conversion. A file that cannot be opened gives an empty
// vector, so a comparison with expected bytes fails on the contents rather than with an error
// about the file.
Bytes read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes in place: an existing file is truncated and keeps its inode, owner and mode, unlike a
// save that puts a new file in its place. The stream closes on return, so the bytes are there for
// the next load.
void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Turns the fixed-size image into the type that read_bytes returns, so that the two compare
// directly.
Bytes bytes_of(const StateImage& image) {
    return Bytes(image.begin(), image.end());
}

// Names in the folder, dotfiles included but not "." and "..". Comparing the whole set, or its
// size, is how the tests notice a temporary file left behind, whatever its name is.
std::set<std::string> entries_of(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The mask 07777 keeps the setuid, setgid and sticky bits along with the nine permission bits and
// drops the file type. Symbolic links are followed.
unsigned permissions_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Tells a replaced file from an untouched one even when the bytes are equal. A save makes its
// temporary file while the old file still exists, so the two have different inode numbers, and the
// rename brings the new number to the path.
ino_t inode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Each test gets its own empty folder, a fresh state and a state file record without a path.
class StateFileTest : public ::testing::Test {
  protected:
    // The folder's name holds the test's name and the process id, so that tests running at the
    // same time in several processes do not share one.
    void SetUp() override {
        calc = CalcState{};
        state_file.path.clear();
        state_file.place = StateFilePlace::default_place;
        state_file = StateFile{};
        folder = fs::path(::testing::TempDir()) /
                 ("rpncalc_state_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + std::to_string(::getpid()));
        // A process id can come round again, so what an earlier run left under the same name is
        // removed before the folder is made.
        fs::remove_all(folder);
        fs::create_directories(folder);
        state_path = folder / "calc.$$$";
    }
    // One test takes the write permission from the folder. Without giving it back first, an
    // ordinary user could not remove the entries in it, and remove_all would throw.
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
        state_file.path.clear();
        state_file.place = StateFilePlace::default_place;
        state_file = StateFile{};
        calc = CalcState{};
    }

    fs::path folder;
    fs::path state_path;
    CalcState calc;
    StateFile state_file;
};

// X 0.1, Y -2, Z 0.5, T 100, R0 to R9 1 to 10, EXIT, SCI, LASTx pi, and flags of 3, 5 and 7
// and a digit count of -2, as only a damaged file holds them: the load takes them as they are.
// Every field holds a value of its own, so that two fields with their offsets swapped fail.
constexpr StateImage hand_written_image = {
    0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F, // 0: X = 0.1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, // 8: Y = -2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, // 16: Z = 0.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x40, // 24: T = 100
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, // 32: R0 = 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // 40: R1 = 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x40, // 48: R2 = 3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x40, // 56: R3 = 4
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x40, // 64: R4 = 5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x40, // 72: R5 = 6
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x40, // 80: R6 = 7
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x40, // 88: R7 = 8
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x22, 0x40, // 96: R8 = 9
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40, // 104: R9 = 10
    0x24, 0x00,                                     // 112: command_code = 36
    0x03, 0x00,                                     // 114: error_shown = 3
    0x05, 0x00,                                     // 116: digit_lift = 5
    0x07, 0x00,                                     // 118: recall_lift = 7
    0x01, 0x00,                                     // 120: sci_mode = 1
    0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40, // 122: LASTx = pi
    0xFE, 0xFF,                                     // 130: display_digits = -2
};

// The same values as hand_written_image, field by field; the two must be changed together. The
// command code 36 is the byte 0x24 at offset 112, and the digit count -2 is FE FF at offset 130.
CalcState hand_written_state() {
    CalcState state;
    state.stack = {0.1, -2.0, 0.5, 100.0};
    state.registers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    state.command_code = 36;
    state.error_shown = 3;
    state.digit_lift = 5;
    state.recall_lift = 7;
    state.display_mode = static_cast<DisplayMode>(1);
    state.last_x = 3.141592653589793;
    state.display_digits = -2;
    return state;
}

// The image is written by hand and not made by encode_state, so an offset that is wrong in the
// same way in encoder and decoder still fails here.
TEST_F(StateFileTest, DecodesHandWrittenImageFieldByField) {
    decode_state(hand_written_image, calc);
    testing::expect_same_state(hand_written_state(), calc);
}

TEST_F(StateFileTest, EncodesStateAsHandWrittenImage) {
    calc = hand_written_state();
    // The snapshot is not stored.
    calc.saved_last_x = 5;
    // These values differ from what a fresh state holds, so an encoder that let them into the
    // image would change its bytes.
    calc.saved_stack = {6, 7, 8, 9};
    EXPECT_EQ(bytes_of(encode_state(calc)), bytes_of(hand_written_image));
}

TEST_F(StateFileTest, SaveOverOldFileThenLoadRestoresEveryFieldBitForBit) {
    // The old file has the full length and a filler in each byte, so a field that the save left
    // out would be read back as 0xAA bytes.
    write_bytes(state_path, Bytes(state_file_size, 0xAA));
    CalcState written;
    written.stack = {from_bits(0x7FF0000000000001), // signalling NaN with payload 1
                     -std::numeric_limits<double>::infinity(), -0.0,
                     std::numeric_limits<double>::infinity()};
    written.registers = {from_bits(0xFFF8DEADBEEF0042), // negative quiet NaN with a payload
                         std::numeric_limits<double>::denorm_min(),
                         -std::numeric_limits<double>::max(),
                         1e-300,
                         0.1,
                         -123.456,
                         0.0,
                         6.02214076e23,
                         -1.0,
                         2.0 / 3.0};
    // A positive quiet NaN with all payload bits set. The comparison is by bit pattern, so even a
    // change of one payload bit on the way through the file fails.
    written.last_x = from_bits(0x7FFFFFFFFFFFFFFF);
    // The 16-bit fields get values outside what a save of a running calculator holds, such as the
    // lowest and highest int16_t and a display mode of -1. The load is expected to give them back
    // unaltered.
    written.command_code = std::numeric_limits<std::int16_t>::min();
    written.error_shown = 1;
    written.digit_lift = std::numeric_limits<std::int16_t>::max();
    written.recall_lift = 0;
    written.display_mode = static_cast<DisplayMode>(-1);
    // Two different bytes, stored as 34 12, so a swapped byte order would come back as 0x3412.
    written.display_digits = 0x1234;
    written.saved_last_x = 11;
    written.saved_stack = {12, 13, 14, 15};
    calc = written;
    state_file.path = state_path;

    ASSERT_TRUE(save_state_file(state_file, calc));
    // Starting from a fresh state makes sure that the values compared below come from the file and
    // not from what calc held for the save.
    calc = CalcState{};
    EXPECT_TRUE(load_state_file(state_file, calc));

    CalcState expected = written;
    // The snapshot is not stored: it keeps what calc held before the load.
    expected.saved_last_x = 0;
    expected.saved_stack = {};
    testing::expect_same_state(expected, calc);
    // The rename has used up the temporary file: the state file is the one entry left.
    EXPECT_EQ(entries_of(folder), std::set<std::string>{"calc.$$$"});
}

// The state in the file of the short-file cases, and the state calc holds before the load.
CalcState file_state() {
    // The 16-bit fields are all within the accepted ranges, which the test of named files relies
    // on when it puts a single field out of range.
    CalcState state;
    state.stack = {0.25, 0.5, 0.1, 8.0};
    state.registers = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    state.command_code = 36;
    state.error_shown = 0;
    state.digit_lift = 1;
    state.recall_lift = 1;
    state.display_mode = static_cast<DisplayMode>(1);
    state.last_x = 42.0;
    state.display_digits = 5;
    return state;
}

// Differs from file_state in each stored field, so a comparison shows for each one whether it came
// from the file or was kept.
CalcState state_before_load() {
    CalcState state;
    state.stack = {-1.0, -2.0, 1.0, -4.0};
    state.registers = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
    state.command_code = 12;
    state.error_shown = 1;
    state.digit_lift = 0;
    state.recall_lift = 0;
    state.display_mode = static_cast<DisplayMode>(0);
    state.last_x = -7.0;
    state.display_digits = -1; // both bytes set, so that a cut keeps a visible high byte
    state.saved_last_x = 3.0;
    state.saved_stack = {5, 6, 7, 8};
    return state;
}

// The stored fields of `stored` with the snapshot of `before`, which no load changes.
CalcState stored_fields_over(const CalcState& stored, const CalcState& before) {
    // The expected result of a complete load: what the file stores replaces the old values, and
    // saved_last_x and saved_stack stay as they were.
    CalcState state = stored;
    state.saved_last_x = before.saved_last_x;
    state.saved_stack = before.saved_stack;
    return state;
}

// A load overlays as many bytes as the file has on the encoded form of the current state. A file
// cut in the middle of a field therefore mixes the bytes of two values, and the cases pin down
// that mixture.
TEST_F(StateFileTest, FileOfAnyLengthIsReadFromItsStart) {
    const CalcState before = state_before_load();
    calc = file_state();
    const Bytes file_image = bytes_of(encode_state(calc));
    const auto first_bytes = [&](std::size_t count) {
        return Bytes(file_image.begin(), file_image.begin() + static_cast<std::ptrdiff_t>(count));
    };
    // 68 bytes of 0xFF follow the 132 of the image; if the load took any of them into a field, the
    // comparison would fail.
    Bytes longer_file = file_image;
    longer_file.resize(200, 0xFF);

    // 20 bytes are 8 for X, 8 for Y and the low 4 of Z, as doubles are stored with the low byte
    // first.
    CalcState cut_in_z = before;
    cut_in_z.stack[stack_x] = file_state().stack[stack_x];
    cut_in_z.stack[stack_y] = file_state().stack[stack_y];
    // The file's first four bytes of Z (0.1, 0x3FB999999999999A) over the last four of 1.0.
    cut_in_z.stack[stack_z] = from_bits(0x3FF000009999999A);

    // 32 bytes are four doubles of 8, which ends exactly where the registers begin.
    CalcState stack_only = before;
    stack_only.stack = file_state().stack;

    // The digit count lies at offsets 130 and 131, so a file of 131 bytes supplies its low byte
    // and nothing of its high byte.
    CalcState cut_in_digits = stored_fields_over(file_state(), before);
    // The low byte 5 from the file, the high byte 0xFF from before.
    cut_in_digits.display_digits = static_cast<std::int16_t>(0xFF05);

    // The state that 132 zero bytes decode to. The two assignments put zero in place of what a
    // fresh CalcState holds in these fields.
    CalcState zeros;
    zeros.recall_lift = 0;
    zeros.display_digits = 0;

    const struct {
        const char* name;
        Bytes file;
        CalcState expected;
    } cases[] = {
        {"empty file changes nothing", {}, before},
        {"20 bytes: X and Y, half of Z", first_bytes(20), cut_in_z},
        {"32 bytes: the stack only", first_bytes(32), stack_only},
        {"131 bytes: the digit count cut", first_bytes(131), cut_in_digits},
        {"132 bytes: everything", file_image, stored_fields_over(file_state(), before)},
        {"200 bytes: the rest is not read", longer_file, stored_fields_over(file_state(), before)},
        {"132 zero bytes", Bytes(state_file_size, 0), stored_fields_over(zeros, before)},
    };
    state_file.path = state_path;
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        write_bytes(state_path, test_case.file);
        // Each case starts from the same state again; otherwise the bytes loaded by one case would
        // be taken for kept values in the next.
        calc = before;
        // A file that could be read counts as loaded however short it is, the empty one included.
        EXPECT_TRUE(load_state_file(state_file, calc));
        testing::expect_same_state(test_case.expected, calc);
    }
}

// A file that the user named is a state file only if each 16-bit field is within the range
// that a save writes; the default file is read whatever it holds.
TEST_F(StateFileTest, ANamedFileWithFieldsOutOfRangeIsNotAStateFile) {
    // Puts one 16-bit value, low byte first, into an otherwise acceptable file: 41 becomes 29 00,
    // and -1 becomes FF FF. A refusal can then be due to that field alone.
    const auto with_field = [](std::size_t offset, std::int16_t value) {
        Bytes bytes = bytes_of(encode_state(file_state()));
        bytes[offset] = static_cast<std::uint8_t>(value);
        bytes[offset + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
        return bytes;
    };
    // Text of the right length, so the length cannot give it away. Its command code is two letters
    // x, 0x7878, which is 30840. Other fields are out of range too, and the message names the
    // command code, the first one in the table of reasons.
    Bytes text(state_file_size, 'x');
    text.back() = '\n';
    const struct {
        const char* name;
        Bytes file;
        std::string why; // empty for a state file
    } cases[] = {
        {"132 bytes of text", text, "(its command code reads 30840, not 0 to 40)"},
        {"command code 41", with_field(112, 41), "(its command code reads 41, not 0 to 40)"},
        {"command code -1", with_field(112, -1), "(its command code reads -1, not 0 to 40)"},
        {"error flag 2", with_field(114, 2), "(its error flag reads 2, not 0 or 1)"},
        {"digit lift flag -1", with_field(116, -1), "(its digit lift flag reads -1, not 0 or 1)"},
        {"recall lift flag 2", with_field(118, 2), "(its recall lift flag reads 2, not 0 or 1)"},
        {"display mode 2", with_field(120, 2), "(its display mode reads 2, not 0 or 1)"},
        {"digit count 10", with_field(130, 10), "(its digit count reads 10, not 0 to 9)"},
        {"digit count -1", with_field(130, -1), "(its digit count reads -1, not 0 to 9)"},
        {"command code 0", with_field(112, 0), ""},
        {"command code 40", with_field(112, 40), ""},
        {"digit count 0", with_field(130, 0), ""},
        {"132 zero bytes", Bytes(state_file_size, 0), ""},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        write_bytes(state_path, test_case.file);
        // The same bytes are loaded under both places, so the difference in outcome comes from the
        // place and not from the file.
        for (const StateFilePlace place :
             {StateFilePlace::named_by_user, StateFilePlace::default_place}) {
            // A new record for each load, because a refusal is remembered in it and would block
            // the saves of the next case.
            state_file = StateFile(state_path, place);
            calc = state_before_load();
            const bool state_file_named = place == StateFilePlace::named_by_user;
            const bool refused = state_file_named && !test_case.why.empty();
            EXPECT_EQ(load_state_file(state_file, calc), !refused);
            if (refused) {
                // The fields are checked before any of them reaches calc: a refused file leaves
                // even those before the bad one unchanged.
                testing::expect_same_state(state_before_load(), calc);
                EXPECT_EQ(state_file_problems(state_file),
                          std::vector<std::string>{"'" + state_path.string() +
                                                   "' is not a state file " + test_case.why +
                                                   ": the calculator started from zeros and left "
                                                   "the file as it was"});
                // The refusal outlasts the load: the same record then declines to save, so a
                // document named by mistake is not overwritten when the calculator ends.
                EXPECT_FALSE(save_state_file(state_file, calc));
                EXPECT_EQ(read_bytes(state_path), test_case.file);
            } else {
                // This branch also covers the default file with fields out of range, which is
                // loaded without a report.
                EXPECT_TRUE(state_file_problems(state_file).empty());
            }
        }
    }
}

// A false result means that nothing was loaded, which differs from the empty file above: that one
// changes nothing either but returns true.
TEST_F(StateFileTest, LoadThatCannotOpenOrReadChangesNothing) {
    const struct {
        const char* name;
        fs::path path;
    } cases[] = {
        {"no path", {}},
        {"no file", state_path},
        {"a folder", folder},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        // The folder case matters because on Linux a folder can be opened for reading and fails at
        // the read, later than a file that does not exist.
        state_file.path = test_case.path;
        calc = state_before_load();
        EXPECT_FALSE(load_state_file(state_file, calc));
        testing::expect_same_state(state_before_load(), calc);
    }
}

TEST_F(StateFileTest, SaveMakesMissingFoldersAndTheFileForTheOwnerOnly) {
    // Under 022 a folder made with the usual 0777 gets 0755, and a file made with 0666 gets 0644.
    // The modes 0700 and 0600 expected below therefore have to come from the save itself and not
    // from a strict umask of whoever runs the tests.
    const mode_t previous_umask = ::umask(022);
    const fs::path missing_parent = folder / "state";
    state_file.path = missing_parent / "rpncalc" / "calc.$$$";
    calc = hand_written_state();

    // The result is held back so that the umask is restored before the assertion, which would
    // return from the test on failure.
    const bool saved = save_state_file(state_file, calc);
    ::umask(previous_umask);

    ASSERT_TRUE(saved);
    // Both folders that the save had to make are checked, the parent as well as the innermost one.
    EXPECT_EQ(permissions_of(missing_parent), 0700u);
    EXPECT_EQ(permissions_of(missing_parent / "rpncalc"), 0700u);
    EXPECT_EQ(permissions_of(state_file.path), 0600u);
    EXPECT_EQ(read_bytes(state_file.path), bytes_of(hand_written_image));
}

// The step at which the hook fails or kills the save, and what the temporary file held then.
SaveStep stopping_step = SaveStep::temporary_made;
// Names found in hooked_folder by a hook that runs in the test's own process. A hook in a forked
// child would fill the child's copy, which the test cannot see.
std::set<std::string> entries_at_stop;

// In the order in which a save goes through them. The tests also compare steps with
// SaveStep::renamed, so the enumeration must keep renamed after the steps that leave the old file
// in place and before folder_synced.
constexpr SaveStep every_save_step[] = {
    SaveStep::temporary_made, SaveStep::image_written,   SaveStep::owner_kept,
    SaveStep::mode_kept,      SaveStep::attributes_kept, SaveStep::synced,
    SaveStep::renamed,        SaveStep::folder_synced,
};

// The folder that the hooks list or change. A test that uses such a hook sets it before the save,
// since the hook has no argument to carry it.
fs::path hooked_folder;

// An empty error code lets the save go on; a set one makes it fail as if the step itself had
// failed. The folder is listed before the failure is returned, while the temporary file is still
// there.
std::error_code fail_at_stopping_step(SaveStep step) {
    if (step != stopping_step) {
        return {};
    }
    entries_at_stop = entries_of(hooked_folder);
    return std::make_error_code(std::errc::io_error);
}

// SIGKILL cannot be caught, so no destructor or error path of the save runs. It ends the process
// that calls the hook, which is why the tests use this one in forked children.
std::error_code kill_at_stopping_step(SaveStep step) {
    if (step == stopping_step) {
        ::raise(SIGKILL);
    }
    return {};
}

// A reported failure does not imply the old contents: once the rename is done the new image is in
// place, and a failure at renamed or folder_synced comes too late to undo it.
TEST_F(StateFileTest, ASaveThatFailsAtAnyStepLeavesTheOldFileOrTheNewAndNoTemporary) {
    const Bytes old_file(state_file_size, 0xAA);
    hooked_folder = folder;
    for (const SaveStep step : every_save_step) {
        SCOPED_TRACE(static_cast<int>(step));
        // The last two steps leave the new image behind, so the old file is written again for each
        // round.
        write_bytes(state_path, old_file);
        stopping_step = step;
        EXPECT_EQ(save_state_image(state_path, hand_written_image, MissingFolders::are_made,
                                   fail_at_stopping_step),
                  "Input/output error");
        const bool renamed = step >= SaveStep::renamed;
        // Up to the rename the folder holds calc.$$$ and the temporary file, two entries; from
        // then on the temporary file has become calc.$$$, which leaves one.
        EXPECT_EQ(entries_at_stop.size(), renamed ? 1u : 2u) << "the new file beside the old";
        EXPECT_EQ(read_bytes(state_path), renamed ? bytes_of(hand_written_image) : old_file);
        EXPECT_EQ(entries_of(folder), std::set<std::string>{"calc.$$$"});
    }
}

// A start's cleanup at any step of a save on its way: the save's temporary file is held locked
// and stays, whatever its age, and the save succeeds.
std::error_code clean_up_as_another_start(SaveStep) {
    // An hour back, set on whatever is in the folder, so that a cleanup going by age would take
    // the temporary file for an abandoned one.
    const std::time_t an_hour_ago = ::time(nullptr) - 3600;
    const struct timespec times[2] = {{an_hour_ago, 0}, {an_hour_ago, 0}};
    for (const std::string& name : entries_of(hooked_folder)) {
        ::utimensat(AT_FDCWD, (hooked_folder / name).c_str(), times, 0);
    }
    // The cleanup gets the path that is being saved, so the temporary file's name does match what
    // it looks for. It runs inside the saving process, so whatever protects the file has to hold
    // there as well.
    remove_abandoned_temporary_files(StateFile(hooked_folder / "calc.$$$"));
    return {};
}

// If the cleanup took the temporary file, the save would have nothing to rename and would return a
// reason. An empty result together with the new image shows that the file survived until the
// rename.
TEST_F(StateFileTest, AStartNeverRemovesTheTemporaryFileOfASaveOnItsWay) {
    hooked_folder = folder;
    write_bytes(state_path, Bytes(state_file_size, 0xAA));
    for (const SaveStep step : every_save_step) {
        SCOPED_TRACE(static_cast<int>(step));
        EXPECT_EQ(save_state_image(state_path, hand_written_image, MissingFolders::are_made,
                                   clean_up_as_another_start),
                  std::nullopt);
        EXPECT_EQ(read_bytes(state_path), bytes_of(hand_written_image));
    }
}

// A save killed (SIGKILL, in a child process) after each of its steps, under the umask 0277:
// the next start's cleanup leaves nothing but the old file or the new one.
TEST_F(StateFileTest, ASaveKilledAtAnyStepLeavesNothingThatTheNextStartKeeps) {
    constexpr uid_t nobody = 65534;
    const Bytes old_file(state_file_size, 0xAA);
    const struct {
        const char* name;
        bool old_file_exists;
        unsigned mode;
        std::optional<uid_t> owner; // when not the user's; only root can make the case
    } cases[] = {
        {"a new file", false, 0, std::nullopt},
        {"over a file of mode 0644", true, 0644, std::nullopt},
        {"over a setgid file of mode 02640", true, 02640, std::nullopt},
        {"over another user's file of mode 0644, as root", true, 0644, nobody},
    };
    for (const auto& test_case : cases) {
        // Giving a file to another user takes root; for an ordinary user the case is passed over
        // and the others still run.
        if (test_case.owner && ::geteuid() != 0) {
            continue;
        }
        for (const SaveStep step : every_save_step) {
            SCOPED_TRACE(std::string(test_case.name) + ", step " +
                         std::to_string(static_cast<int>(step)));
            // Starts the round without a state file; removing a name that does not exist is no
            // error here.
            fs::remove(state_path);
            if (test_case.old_file_exists) {
                write_bytes(state_path, old_file);
                // The owner is set before the mode, because a change of owner can clear the setgid
                // bit that one of the cases needs.
                ASSERT_EQ(::chown(state_path.c_str(), test_case.owner.value_or(::geteuid()),
                                  test_case.owner.value_or(::getegid())),
                          0);
                ASSERT_EQ(::chmod(state_path.c_str(), test_case.mode), 0);
            }
            stopping_step = step;
            // The child takes both the umask and the SIGKILL, so neither affects the test's
            // process. Under 0277 a file created with 0600 comes out as 0400, without even its
            // owner's write permission, and the cleanup must cope with such a leftover.
            const pid_t child = ::fork();
            if (child == 0) {
                ::umask(0277);
                // Returns in the child if the hook was not called at the chosen step; the save has
                // then run to its end and the child exits with 0.
                save_state_image(state_path, hand_written_image, MissingFolders::are_made,
                                 kill_at_stopping_step);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // A new file has no properties to keep: the save goes past those steps.
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            // With an old file each step is reached, so each round must end by the signal. A round
            // that ends normally is accepted for a new file alone.
            ASSERT_TRUE(killed || !test_case.old_file_exists);
            // A child that was not killed has completed its save. For a new file with the step
            // owner_kept, for example, the child exits normally and the file already holds the new
            // image.
            const bool renamed = step >= SaveStep::renamed || !killed;

            state_file = StateFile(state_path);
            // Nothing here makes the leftover look older: its writer is dead, and that has to be
            // enough for the cleanup to take it at once.
            remove_abandoned_temporary_files(state_file);
            // Killed before the rename with no old file: once the leftover is gone, nothing at all
            // may remain.
            if (!renamed && !test_case.old_file_exists) {
                EXPECT_TRUE(fs::is_empty(folder));
                continue;
            }
            EXPECT_EQ(entries_of(folder), std::set<std::string>{"calc.$$$"});
            EXPECT_EQ(read_bytes(state_path), renamed ? bytes_of(hand_written_image) : old_file);
        }
    }
}

// Leaves the temporary file of a save to path killed once it has written its image.
void leave_a_killed_save(const fs::path& path) {
    // After image_written the temporary file is complete but not renamed, so whatever is at path
    // stays as it was. This overwrites stopping_step for the tests that follow in the same
    // process.
    stopping_step = SaveStep::image_written;
    const pid_t child = ::fork();
    if (child == 0) {
        save_state_image(path, hand_written_image, MissingFolders::are_made, kill_at_stopping_step);
        ::_exit(0);
    }
    int status = 0;
    // The assertions leave this helper and not the calling test, which goes on after a failure
    // here.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Listens to the first step alone: a listing from a later call, after the rename, would replace
// the temporary file's name with the final one.
std::error_code note_entries_when_made(SaveStep step) {
    if (step == SaveStep::temporary_made) {
        entries_at_stop = entries_of(hooked_folder);
    }
    return {};
}

// Names of up to NAME_MAX bytes are saved, and the cleanup takes a leftover of a long name for
// its own, but not one of another long name that begins with the same bytes.
TEST_F(StateFileTest, NamesOfAnyLegalLengthAreSavedAndTheirLeftoversTold) {
    hooked_folder = folder;
    // The shortened name keeps 222 bytes: these have a character across that end.
    for (const std::string& name :
         {std::string(239, 'n'), std::string(240, 'n'), std::string(NAME_MAX, 'n'),
          std::string(221, 'a') + "\xc3\xa9" + std::string(30, 'z'),
          std::string(220, 'a') + "\xe2\x82\xac" + std::string(32, 'z')}) {
        SCOPED_TRACE(name.size());
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path path = folder / name;
        // Same length and same bytes but for the last one. If the name is shortened, the visible
        // part is equal for both, so the leftovers have to be told apart by something else in the
        // temporary name.
        const std::string other_name = name.substr(0, name.size() - 1) + "Q";

        EXPECT_EQ(save_state_image(path, hand_written_image, MissingFolders::are_made,
                                   note_entries_when_made),
                  std::nullopt);
        EXPECT_EQ(read_bytes(path), bytes_of(hand_written_image));
        // No old file exists yet, so the temporary file is alone in the folder when the hook
        // looks.
        EXPECT_EQ(entries_at_stop.size(), 1u);
        for (const std::string& entry : entries_at_stop) {
            // The temporary name adds a dot and a suffix to the name, so without shortening a name
            // of 255 bytes would exceed what the file system accepts.
            EXPECT_LE(entry.size(), std::size_t{NAME_MAX}) << entry;
            // Past the leading dot, the name's first bytes, cut between two characters.
            const std::size_t kept = std::min(entry.find('~'), entry.find(".rpncalc-")) - 1;
            // The position of whichever mark comes first, less the leading dot, is the number of
            // name bytes kept. The name with 221 letters and a two-byte character has that
            // character at bytes 221 and 222. Keeping 221 passes; keeping 222 would cut it in half
            // and fail the next check, since byte 222 is the continuation byte 0xA9.
            EXPECT_EQ(entry.substr(1, kept), name.substr(0, kept));
            EXPECT_FALSE(kept < name.size() && is_utf8_continuation(name[kept]));
        }

        leave_a_killed_save(path);
        leave_a_killed_save(folder / other_name);
        // The saved file and the two leftovers; the second save died before its rename, so no file
        // has other_name.
        ASSERT_EQ(entries_of(folder).size(), 3u);
        remove_abandoned_temporary_files(StateFile(path));
        const std::set<std::string> left = entries_of(folder);
        EXPECT_EQ(left.size(), 2u) << "the leftover of the save to the name, and it alone, removed";
        EXPECT_EQ(left.count(name), 1u);
        // The leftover that the first cleanup passed over is now taken under its own name, so it
        // was spared because of its name and not because it could not be removed.
        remove_abandoned_temporary_files(StateFile(folder / other_name));
        EXPECT_EQ(entries_of(folder), std::set<std::string>{name});
    }
}

// A path of PATH_MAX - 1 bytes, the longest that the system takes: the save works within its
// folder, so the temporary file's longer path is never formed.
TEST_F(StateFileTest, APathNearPathMaxIsSavedAndLoaded) {
    fs::path deep = folder;
    // The room left for the file's name, after the folders and a slash.
    const auto room = [&] { return std::size_t{PATH_MAX - 2} - deep.native().size(); };
    // A loop that takes 200 bytes each time could leave too little for the file's name. With less
    // than 301 bytes of room the folder's name takes room minus 101, and its slash one more, which
    // leaves 100. From 256, for instance, a name of 155 bytes leads to 100. The loop thus ends
    // with a room of 100 to 255, a legal length for a file name.
    while (room() > NAME_MAX) {
        deep /= std::string(std::min<std::size_t>(200, room() - 101), 'd');
    }
    fs::create_directories(deep);
    const fs::path path = deep / std::string(room(), 'f');
    // Folders, one slash and the file's name add up to PATH_MAX - 1, which leaves the last byte
    // for the terminating null. One byte more or less would miss the limit that the test is about.
    ASSERT_EQ(path.native().size(), std::size_t{PATH_MAX - 1});
    state_file = StateFile(path, StateFilePlace::named_by_user);
    calc = file_state();

    ASSERT_TRUE(save_state_file(state_file, calc)) << state_file_problems(state_file)[0];
    calc = CalcState{};
    EXPECT_TRUE(load_state_file(state_file, calc));
    testing::expect_same_state(file_state(), calc);
    // The cleanup has to work at this length too, where the full path of the leftover would be too
    // long for a system call.
    leave_a_killed_save(path);
    remove_abandoned_temporary_files(state_file);
    // A single entry, the state file itself: the leftover beside it is gone.
    EXPECT_EQ(entries_of(deep).size(), 1u);
}

// Folder permissions do not stop root, so as root the save runs in a child process that
// has become the unprivileged user nobody. Returns the save's result, or nothing when the
// child could not give up root.
std::optional<bool> save_state_file_unprivileged(StateFile& state_file, const CalcState& calc) {
    // An ordinary user is bound by the permissions already, so the save runs directly, and
    // state_file keeps what it notes. On the way through the child those notes are lost with the
    // child's memory.
    if (::geteuid() != 0) {
        return save_state_file(state_file, calc);
    }
    constexpr uid_t nobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is given up before the user: once the user id is no longer root's, the process
        // may not change its group.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(2);
        }
        ::_exit(save_state_file(state_file, calc) ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a child ended by a signal and the exit status 2 all mean that the save was
    // not really tried as nobody; the caller then skips the test. The statuses 0 and 1 carry the
    // save's own answer.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 2) {
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 0;
}

// Who may use a file: what a save keeps.
struct FileProperties {
    uid_t owner = 0;
    gid_t group = 0;
    unsigned mode = 0;
    std::map<std::string, std::string> attributes; // the ACL among them

    // Compares all members, so a property added to the struct becomes part of the check without
    // further code.
    bool operator==(const FileProperties&) const = default;
};

// Reads the attributes along with owner, group and mode. A file system without attributes makes
// listxattr fail, and the map stays empty.
FileProperties properties_of(const fs::path& path) {
    FileProperties properties;
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    properties.owner = status.st_uid;
    properties.group = status.st_gid;
    properties.mode = status.st_mode & 07777;
    std::string names(4096, '\0');
    // The names come back as null-terminated strings one after another. A list holding just
    // user.origin is 12 bytes long: the loop reads the name at 0, finds the null at 11, moves on
    // to 12 and stops.
    const ssize_t length = ::listxattr(path.c_str(), names.data(), names.size());
    for (std::size_t start = 0; length > 0 && start < static_cast<std::size_t>(length);
         start = names.find('\0', start) + 1) {
        const std::string name(names.c_str() + start);
        std::string value(4096, '\0');
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        // The buffer is cut to the length reported, as values may contain null bytes. A failed
        // read, reported as -1, is recorded as an empty value.
        value.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
        properties.attributes[name] = value;
    }
    return properties;
}

// A POSIX ACL as system.posix_acl_access holds it: version 2, then each entry's tag,
// permissions and id, little-endian.
struct AclEntry {
    std::uint16_t tag; // 1 owner, 2 a named user, 4 the group, 16 the mask, 32 others
    // The sum of 4 for read, 2 for write and 1 for execute, as in one digit of a file mode.
    std::uint16_t permissions;
    // The id that marks an entry without one; it counts for named users, and the other tags used
    // here leave it at this value.
    std::uint32_t id = 0xFFFFFFFF;
};
// The kernel expects the entries in order: owner, named users, group, mask, others. The callers
// have to pass them that way. An entry takes 8 bytes after the 4 of the version, so the five
// entries used here make 44 bytes.
std::string acl_value(std::initializer_list<AclEntry> entries) {
    std::string value;
    // Appends the lowest width bytes of the number, lowest first, whatever the machine's byte
    // order: put(2, 4) gives 02 00 00 00.
    const auto put = [&](std::uint32_t bits, int width) {
        for (int byte = 0; byte < width; ++byte) {
            value += static_cast<char>(bits >> (8 * byte));
        }
    };
    put(2, 4);
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return value;
}

constexpr uid_t nobody_user = 65534;
constexpr gid_t nogroup = 65534;
constexpr gid_t users_group = 100;
constexpr char acl_attribute[] = "system.posix_acl_access";

// Runs the save as the user nobody (in a child process, as root) or as this user: the reason
// it failed, or none.
std::optional<std::string> save_as(bool as_nobody, const fs::path& path) {
    // Without root there is no other user to become, so the save runs as the current user even
    // when nobody is asked for.
    if (!as_nobody || ::geteuid() != 0) {
        return save_state_image(path, hand_written_image, MissingFolders::are_an_error,
                                every_step_goes_on);
    }
    // The reason is text and does not fit into an exit status, so the child sends it through a
    // pipe.
    int pipe_ends[2];
    EXPECT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The supplementary groups go first. Left in place, groups inherited from root could count
        // as the saver's own and let a save pass that should be refused. All three calls need
        // root, so the user id is the last to change.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody_user) != 0) {
            ::_exit(2);
        }
        const std::optional<std::string> failure = save_state_image(
            path, hand_written_image, MissingFolders::are_an_error, every_step_goes_on);
        const std::string text = failure ? "failed: " + *failure : "saved";
        ::_exit(::write(pipe_ends[1], text.data(), text.size()) < 0 ? 3 : 0);
    }
    ::close(pipe_ends[1]);
    // The parent has closed its writing end by now; otherwise the read would wait without end if
    // the child exited without writing.
    std::string text(1024, '\0');
    const ssize_t size = ::read(pipe_ends[0], text.data(), text.size());
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
    // "failed: " is 8 characters long; what follows is the reason as save_state_image gave it.
    return text.starts_with("failed: ") ? std::optional(text.substr(8)) : std::nullopt;
}

// A save keeps who may use the file; where it cannot, it fails and leaves the old file, so
// that no save takes the file from its owner.
TEST_F(StateFileTest, ASaveKeepsTheOwnerGroupModeAclAndAttributesOrFails) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the cases give files to other users, which only root can";
    }
    const uid_t root = 0;
    // Owner read and write, nobody read, group read, mask read, others nothing. With an ACL the
    // group digit of the mode shows the mask, so this matches the modes 0640 and 02640 of the
    // cases, and setting it leaves the mode as it was.
    const std::string named_user_acl =
        acl_value({{1, 6}, {2, 4, nobody_user}, {4, 4}, {16, 4}, {32, 0}});
    const struct {
        const char* name;
        bool as_nobody;
        uid_t owner;
        gid_t group;
        unsigned mode;
        std::map<std::string, std::string> attributes;
        std::string failure; // empty for a save that keeps everything
    } cases[] = {
        {"root saves another user's file", false, nobody_user, nogroup, 0600, {}, ""},
        {"root saves a shared group's setgid and sticky file",
         false,
         nobody_user,
         users_group,
         03660,
         {},
         ""},
        {"root saves a file with an ACL and a user attribute",
         false,
         nobody_user,
         nogroup,
         0640,
         {{acl_attribute, named_user_acl}, {"user.origin", "taxes 2026"}},
         ""},
        {"a user saves their own file with an ACL",
         true,
         nobody_user,
         nogroup,
         02640,
         {{acl_attribute, named_user_acl}, {"user.origin", "taxes"}},
         ""},
        {"a user saves another user's file",
         true,
         root,
         nogroup,
         0666,
         {},
         "it belongs to another user (uid 0), and a save by uid 65534 would take it from its "
         "owner"},
        {"a user saves their file of a group not theirs",
         true,
         nobody_user,
         users_group,
         0660,
         {},
         "its group (gid 100) is not one of the saver's, and a save would take it from "
         "that group"},
    };
    // Anyone may now create and rename files here, so the folder would let nobody replace root's
    // file. In the last two cases it is therefore the save's own check that has to refuse.
    fs::permissions(folder, fs::perms::all);
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        fs::remove(state_path);
        const Bytes old_file(state_file_size, 0xAA);
        write_bytes(state_path, old_file);
        // Owner, then mode, then attributes: a later change of owner could clear the setgid bit.
        ASSERT_EQ(::chown(state_path.c_str(), test_case.owner, test_case.group), 0);
        ASSERT_EQ(::chmod(state_path.c_str(), test_case.mode), 0);
        for (const auto& [name, value] : test_case.attributes) {
            ASSERT_EQ(::setxattr(state_path.c_str(), name.c_str(), value.data(), value.size(), 0),
                      0)
                << name;
        }
        const FileProperties before = properties_of(state_path);
        // Makes sure that the setup took effect; a setgid bit lost on the way would otherwise make
        // the comparison after the save pass without testing it.
        ASSERT_EQ(before.mode, test_case.mode);
        const ino_t old_inode = inode_of(state_path);

        const std::optional<std::string> failure = save_as(test_case.as_nobody, state_path);

        EXPECT_EQ(failure.value_or(""), test_case.failure);
        // Holds for both outcomes: a successful save gives the new file the old properties, and a
        // refused one leaves the old file itself.
        EXPECT_EQ(properties_of(state_path), before);
        EXPECT_EQ(read_bytes(state_path),
                  test_case.failure.empty() ? bytes_of(hand_written_image) : old_file);
        // The inode must be the same exactly when a failure is expected. A save that wrote into
        // the existing file would keep the properties as well, but it would be caught here.
        EXPECT_EQ(inode_of(state_path) == old_inode, !test_case.failure.empty());
        EXPECT_EQ(entries_of(folder), std::set<std::string>{"calc.$$$"});
    }
}

// A new file in a folder with a default ACL inherits it, as any new file there does; a save
// over a file without an ACL leaves it without one.
TEST_F(StateFileTest, ASaveOverAFileWithoutAnAclAddsNoneFromTheFolder) {
    // Grants nobody read and write on whatever is created in the folder. The save's temporary file
    // is created there too and inherits the entry, so the save has to take it off again before the
    // rename.
    const std::string default_acl =
        acl_value({{1, 7}, {2, 6, nobody_user}, {4, 5}, {16, 7}, {32, 5}});
    // Not all file systems take ACLs; where this one does not, there is nothing to inherit and the
    // test is skipped.
    if (::setxattr(folder.c_str(), "system.posix_acl_default", default_acl.data(),
                   default_acl.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    }
    write_bytes(state_path, Bytes(state_file_size, 0xAA));
    ::removexattr(state_path.c_str(), acl_attribute);
    // Comes after the ACL is removed, since with an ACL in place chmod would set the mask and not
    // the group's own permissions.
    ASSERT_EQ(::chmod(state_path.c_str(), 0640), 0);
    const FileProperties before = properties_of(state_path);
    // The file just written inherited the default ACL as well; this confirms that it starts out
    // without one, which is the case under test.
    ASSERT_EQ(before.attributes.count(acl_attribute), 0u);

    EXPECT_EQ(save_as(false, state_path), std::nullopt);
    EXPECT_EQ(properties_of(state_path), before);
}

TEST_F(StateFileTest, SaveIntoReadOnlyFolderLeavesOldFile) {
    const Bytes old_file(state_file_size, 0xAA);
    write_bytes(state_path, old_file);
    // Mode 0555: the folder can be listed and entered, but nothing can be created or renamed in
    // it. The file itself stays as writable as before, so a fallback to writing into it directly
    // would show as changed bytes.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    state_file.path = state_path;
    calc = hand_written_state();

    const std::optional<bool> saved = save_state_file_unprivileged(state_file, calc);
    if (!saved) {
        GTEST_SKIP() << "could not give up root for the save";
    }
    EXPECT_FALSE(*saved);

    EXPECT_EQ(read_bytes(state_path), old_file);
    EXPECT_EQ(entries_of(folder), std::set<std::string>{"calc.$$$"});
}

TEST_F(StateFileTest, SaveThatCannotBeDoneLeavesWhatIsThere) {
    const fs::path blocking_file = folder / "state";
    // A regular file where the second case needs a folder, so its folders cannot be made.
    write_bytes(blocking_file, {1, 2, 3});
    const fs::path folder_in_the_way = folder / "calc.$$$";
    const struct {
        const char* name;
        fs::path path;
    } cases[] = {
        {"no path", {}},
        {"its folder is a file", blocking_file / "rpncalc" / "calc.$$$"},
        {"its name is a folder", folder_in_the_way},
    };
    fs::create_directory(folder_in_the_way);
    calc = hand_written_state();
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        state_file.path = test_case.path;
        EXPECT_FALSE(save_state_file(state_file, calc));
        EXPECT_EQ(entries_of(folder), (std::set<std::string>{"calc.$$$", "state"}));
        // The obstacles themselves are checked after each case: the file keeps its three bytes,
        // and the folder still exists with nothing put into it.
        EXPECT_EQ(read_bytes(blocking_file), (Bytes{1, 2, 3}));
        EXPECT_TRUE(fs::is_directory(folder_in_the_way));
        EXPECT_TRUE(fs::is_empty(folder_in_the_way));
    }
}

TEST_F(StateFileTest, AFileThatCannotBeReadIsNeverWrittenOverAndIsReported) {
    const struct {
        const char* name;
        // Plain function pointers: the lambdas capture nothing and get the path as an argument, so
        // each case carries its own way to make the obstacle and to recognise it.
        void (*make)(const fs::path& path);
        bool (*still_there)(const fs::path& path);
        std::string reason;
    } cases[] = {
        {"a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         [](const fs::path& path) { return fs::is_fifo(path); }, "(not a regular file)"},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); },
         [](const fs::path& path) { return fs::is_directory(path) && fs::is_empty(path); },
         "(not a regular file)"},
        {"a link to itself", [](const fs::path& path) { fs::create_symlink(path, path); },
         [](const fs::path& path) { return fs::read_symlink(path) == path; },
         "(Too many levels of symbolic links)"},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        // The obstacle of the case before may be a folder. A symbolic link is removed itself and
        // not followed, so the link to itself does no harm here.
        fs::remove_all(state_path);
        test_case.make(state_path);
        state_file = StateFile{};
        state_file.path = state_path;
        calc = hand_written_state();

        // Opening a FIFO for reading normally waits for a writer, and there is none. The load has
        // to avoid that wait, or the test would hang instead of failing.
        EXPECT_FALSE(load_state_file(state_file, calc));
        testing::expect_same_state(hand_written_state(), calc);
        // The state now differs from the one at the load, so the saves below have something to
        // write and cannot be passed over as unchanged.
        calc.stack[stack_x] = 5;
        EXPECT_FALSE(save_state_file(state_file, calc));
        // The idle save is a second way to the file and has to respect the failed load just as
        // save_state_file does.
        note_completed_state(state_file, calc);
        save_completed_state(state_file);

        EXPECT_TRUE(test_case.still_there(state_path));
        EXPECT_EQ(entries_of(folder), std::set<std::string>{"calc.$$$"});
        const std::vector<std::string> problems = state_file_problems(state_file);
        // A failed load and two refused saves add up to one report, about the file that could not
        // be read.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("'" + state_path.string() + "'"), std::string::npos)
            << problems[0];
        EXPECT_NE(problems[0].find(test_case.reason), std::string::npos) << problems[0];
    }
}

TEST_F(StateFileTest, ASaveThroughSymbolicLinksReplacesTheirFinalTarget) {
    const fs::path dotfiles = folder / "dotfiles";
    const struct {
        const char* name;
        fs::path link_text;   // what the link at the state path holds
        fs::path second_link; // another link on the way, if any, and what it holds
        fs::path second_link_text;
        fs::path target;
        bool target_exists;
    } cases[] = {
        {"absolute link to a file", dotfiles / "calc", {}, {}, dotfiles / "calc", true},
        {"relative link to a relative link", "dotfiles/hop", dotfiles / "hop", "calc",
         dotfiles / "calc", true},
        {"dangling link into a missing folder",
         dotfiles / "new" / "calc",
         {},
         {},
         dotfiles / "new" / "calc",
         false},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        fs::remove_all(dotfiles);
        fs::remove(state_path);
        fs::create_directory(dotfiles);
        if (test_case.target_exists) {
            write_bytes(test_case.target, Bytes(state_file_size, 0xAA));
        }
        fs::create_symlink(test_case.link_text, state_path);
        // The second link holds the bare name calc, which counts from the link's own folder,
        // dotfiles. Resolved from the working directory or from the first link's folder it would
        // lead elsewhere, and the target would keep its 0xAA bytes.
        if (!test_case.second_link.empty()) {
            fs::create_symlink(test_case.second_link_text, test_case.second_link);
        }
        state_file = StateFile{};
        state_file.path = state_path;
        calc = hand_written_state();

        ASSERT_TRUE(save_state_file(state_file, calc));

        // A rename onto the state path would replace the link with a regular file and leave the
        // target outdated; the link must still hold its original text, relative or absolute.
        EXPECT_EQ(fs::read_symlink(state_path), test_case.link_text);
        EXPECT_EQ(read_bytes(test_case.target), bytes_of(hand_written_image));
        EXPECT_EQ(entries_of(folder), (std::set<std::string>{"calc.$$$", "dotfiles"}));
        EXPECT_EQ(entries_of(test_case.target.parent_path()).count("calc"), 1u);
        // Beside the target there may be the link hop and nothing else: two entries in the case
        // with a second link, one in the others. The temporary file has to be made in this folder,
        // as a rename does not cross file systems.
        EXPECT_EQ(entries_of(test_case.target.parent_path()).size(),
                  test_case.second_link.empty() ? 1u : 2u)
            << "no temporary file left beside the target";
    }
}

TEST_F(StateFileTest, AnIdleSaveWritesTheCompletedStateWhenChangedAndRetriesAfterAFailure) {
    state_file.path = state_path;
    calc = hand_written_state();
    write_bytes(state_path, bytes_of(hand_written_image));
    ASSERT_EQ(load_state_file(state_file, calc), 1);
    const ino_t loaded_inode = inode_of(state_path);
    // Noting takes the state to be saved, and save_completed_state decides whether to write. Here
    // the noted state equals the one loaded, so no new file appears.
    note_completed_state(state_file, calc);
    save_completed_state(state_file);
    EXPECT_EQ(inode_of(state_path), loaded_inode) << "the file already held the state";

    calc.stack[stack_x] = 7;
    note_completed_state(state_file, calc);
    // Taken before Y changes: the file must get X 7 with Y still -2, although calc holds Y 9 at
    // the time of the save.
    const StateImage completed = encode_state(calc);
    calc.stack[stack_y] = 9; // a command under way
    save_completed_state(state_file);
    const ino_t saved_inode = inode_of(state_path);
    EXPECT_NE(saved_inode, loaded_inode);
    EXPECT_EQ(read_bytes(state_path), bytes_of(completed));
    save_completed_state(state_file);
    EXPECT_EQ(inode_of(state_path), saved_inode) << "nothing changed since the last save";

    // A save that fails is reported, tried again at the next idle moment, and forgotten once
    // one succeeds.
    const fs::path blocking_file = folder / "state";
    write_bytes(blocking_file, {1});
    // The parent of this path is a regular file, so the save fails with Not a directory whoever
    // runs the test, root included.
    state_file.path = blocking_file / "calc.$$$";
    calc.stack[stack_x] = 8;
    note_completed_state(state_file, calc);
    save_completed_state(state_file);
    ASSERT_EQ(state_file_problems(state_file).size(), 1u);
    EXPECT_NE(state_file_problems(state_file)[0].find("Not a directory"), std::string::npos)
        << state_file_problems(state_file)[0];
    fs::remove(blocking_file);
    // The state is not noted again: the failed save must have left it marked as unsaved. With the
    // file out of the way, the save can make a folder of that name and put the state in it.
    save_completed_state(state_file);
    EXPECT_TRUE(state_file_problems(state_file).empty());
    EXPECT_EQ(read_bytes(state_file.path), bytes_of(encode_state(calc)));
}

// Before a run, whether its state could be saved: found by the load's checks and a save tried
// up to its rename, which changes nothing, not even the default folder that a save would make.
TEST_F(StateFileTest, WhetherTheStateCouldBeSavedIsToldBeforeTheRunAndChangesNothing) {
    write_bytes(folder / "notes.txt", Bytes(10, 'x'));
    write_bytes(folder / "state.calc", bytes_of(encode_state(file_state())));
    fs::create_directory(folder / "a folder");
    const struct {
        const char* name;
        StateFile file;
        // Nothing means that a save would work, or that there is nothing to save to and so nothing
        // to warn about, as for the record without a path.
        std::optional<std::string> reason;
    } cases[] = {
        {"a state file", StateFile(folder / "state.calc", StateFilePlace::named_by_user),
         std::nullopt},
        {"a new file", StateFile(folder / "new.calc", StateFilePlace::named_by_user), std::nullopt},
        {"a default file in folders still to make",
         StateFile(folder / "state" / "rpncalc" / "calc.$$$"), std::nullopt},
        {"no state file", StateFile(), std::nullopt},
        {"a document", StateFile(folder / "notes.txt", StateFilePlace::named_by_user),
         "'" + (folder / "notes.txt").string() + "' is not a state file (10 bytes, not 132)"},
        {"a folder's place", StateFile(folder / "a folder"),
         "the state file '" + (folder / "a folder").string() +
             "' cannot be read (not a regular file)"},
        {"in a missing folder", StateFile(folder / "none" / "f", StateFilePlace::named_by_user),
         "the state cannot be saved to '" + (folder / "none" / "f").string() +
             "': No such file or directory"},
        {"no place for it", StateFile({}, StateFilePlace::unavailable),
         "no place for the state file, as neither XDG_STATE_HOME (an absolute path) nor HOME is "
         "set"},
    };
    // Listed once before the cases. A default folder made by the trial, or a temporary file it
    // left, would show up as a new name here.
    const std::set<std::string> entries = entries_of(folder);
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        EXPECT_EQ(why_state_cannot_be_saved(test_case.file), test_case.reason);
        StateFile read_only = test_case.file;
        // A run that is not to write its state needs no warning, so the answer is empty even for
        // the cases that have a reason above.
        read_only.writable = false;
        EXPECT_EQ(why_state_cannot_be_saved(read_only), std::nullopt);
        EXPECT_EQ(entries_of(folder), entries);
    }
    // The trial save goes over an existing state file in the first case; its contents must come
    // through unchanged.
    EXPECT_EQ(read_bytes(folder / "state.calc"), bytes_of(encode_state(file_state())));
}

TEST_F(StateFileTest, WithNoPlaceForTheFileEverySaveFailsAndSaysSo) {
    // Differs from a record that merely has no path: a state was to be kept and has nowhere to go,
    // so this counts as a problem to report.
    state_file.place = StateFilePlace::unavailable;
    calc = hand_written_state();
    EXPECT_FALSE(load_state_file(state_file, calc));
    note_completed_state(state_file, calc);
    save_completed_state(state_file);
    EXPECT_FALSE(save_state_file(state_file, calc));
    const std::vector<std::string> problems = state_file_problems(state_file);
    // The idle save and the final save both fail for the same reason, and the user is told once.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "the state could not be saved: no place for the state file, as neither "
                           "XDG_STATE_HOME (an absolute path) nor HOME is set");
}

// Sets or unsets the variables for one case and puts them back afterwards.
class Environment {
  public:
    // Copies the values, because the pointers from getenv may no longer be good after setenv. An
    // unset variable is kept apart from an empty one, so that it is unset again at the end.
    Environment() {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Names and saved values are matched by index, which works because the constructor went
    // through names in the same order.
    ~Environment() {
        for (std::size_t index = 0; index < std::size(names); ++index) {
            set(names[index], saved[index]);
        }
    }
    // Static, so it can be called without an object, but the old values come back only if an
    // Environment was created before the first call and outlives the last.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

  private:
    // A variable that a test sets but that is not listed here would keep the test's value for the
    // rest of the process.
    static constexpr const char* names[] = {"XDG_STATE_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
};

TEST(StateFilePath, FollowsXdgStateHomeThenHome) {
    const std::string under_home = "/home/user/.local/state/rpncalc/calc.$$$";
    const struct {
        const char* name;
        // Nothing stands for an unset variable and "" for one set to nothing. The cases expect
        // both to be passed over, as they do a relative XDG_STATE_HOME, which would make the file
        // depend on the working directory.
        std::optional<std::string> xdg_state_home;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"XDG_STATE_HOME set", "/var/state", "/home/user", "/var/state/rpncalc/calc.$$$"},
        {"XDG_STATE_HOME set, no HOME", "/var/state", std::nullopt, "/var/state/rpncalc/calc.$$$"},
        {"XDG_STATE_HOME relative", "state", "/home/user", under_home},
        {"XDG_STATE_HOME empty", "", "/home/user", under_home},
        {"XDG_STATE_HOME unset", std::nullopt, "/home/user", under_home},
        {"relative XDG_STATE_HOME, no HOME", "state", std::nullopt, ""},
        {"HOME empty", std::nullopt, "", ""},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    // Lives until the end of the test, so its destructor restores the variables even when the test
    // is left early.
    const Environment environment;
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        // Both variables are set or unset in each case, so no case inherits a value from the one
        // before.
        Environment::set("XDG_STATE_HOME", test_case.xdg_state_home);
        Environment::set("HOME", test_case.home);
        // An empty path is the answer when neither variable can be used.
        EXPECT_EQ(default_state_file_path(), fs::path(test_case.expected));
    }
}

} // namespace
} // namespace rpn
