/*
 * Feeds KeyDecoder the characters or raw bytes that a terminal sends and checks the PC keys and
 * pasted texts that come out. Input collects in the decoder, finished outputs are taken in order
 * until none is left, and time_out settles a sequence still open, as a pause would. The tables run
 * through decode or decode_reads; tests that look at wait, or leave out the pause, drive a decoder
 * of their own. The byte tests need a UTF-8 locale, which their fixture sets and puts back.
 */
#include "terminal/cp437.h"
#include "terminal/device.h"
#include "terminal/terminal_keys.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace rpn {
namespace {

constexpr PcKey byte(std::uint8_t value) {
    return PcKey::character(value);
}
constexpr PcKey extended(std::uint8_t scan_code) {
    return PcKey::extended(scan_code);
}
// What input that is no known key is expected to become: an extended key, so that it cannot pass
// for a character such as Esc or Enter.
constexpr PcKey unknown = PcKey::extended(unassigned_scan_code);

// Everything decoded from the characters, fed at once, and then a pause as long as the
// escape delay.
std::vector<DecodedInput> decode(std::u32string_view characters) {
    KeyDecoder decoder;
    for (const char32_t character : characters) {
        decoder.feed(character);
    }
    // Comes before the outputs are taken: a lone Esc may still begin a sequence and gives its key
    // only once the delay has passed.
    decoder.time_out();
    std::vector<DecodedInput> decoded;
    while (std::optional<DecodedInput> next = decoder.take()) {
        decoded.push_back(std::move(*next));
    }
    return decoded;
}

std::vector<DecodedInput> keys(std::initializer_list<PcKey> keys) {
    return {keys.begin(), keys.end()};
}

struct KeyCase {
    const char* name;
    // A view, not a copy: the rows pass literals, which outlive the table. A row that holds a NUL
    // must give its length, as the Ctrl-@ row does, since a view of the bare literal would end at
    // the NUL and be empty.
    std::u32string_view characters;
    std::vector<DecodedInput> expected;
};

void expect_decoded(const std::vector<KeyCase>& cases) {
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode(test.characters), test.expected);
    }
}

// Code page 437 has pictures for the control bytes too, and these must not be turned back into
// their bytes: the left arrow is the picture of 0x1B, and pasted or typed as a character it would
// otherwise act as Esc. The upper half has no such double meaning, so é gives 0x82.
TEST(TerminalKeys, DecodesCharactersAsThePcKeyboardGivesThem) {
    expect_decoded({
        {"digit", U"5", keys({byte('5')})},
        {"letter", U"S", keys({byte('S')})},
        {"a lone Esc after the delay", U"\x1B", keys({byte(key_escape)})},
        {"carriage return", U"\r", keys({byte(key_enter)})},
        {"line feed", U"\n", keys({byte(key_enter)})},
        {"DEL character", U"\x7F", keys({byte(key_backspace)})},
        {"Ctrl-H", U"\b", keys({byte(key_backspace)})},
        {"Tab", U"\t", keys({byte(9)})},
        {"Ctrl-S is a key, not flow control", U"\x13", keys({byte(0x13)})},
        {"Ctrl-@ never a lone zero byte", std::u32string_view(U"\0", 1), keys({extended(3)})},
        {"e acute in code page 437", U"é", keys({byte(0x82)})},
        {"one half", U"½", keys({byte(0xAB)})},
        {"square root sign", U"√", keys({byte(0xFB)})},
        {"no-break space, the last byte", U"\u00A0", keys({byte(0xFF)})},
        {"left arrow glyph is not Esc", U"←", keys({unknown})},
        {"smiley glyph of byte 1 is not Ctrl-A", U"☺", keys({unknown})},
        {"house glyph of 0x7F is not Backspace", U"⌂", keys({unknown})},
        {"euro sign, not in code page 437", U"€", keys({unknown})},
        {"C1 control character", U"\u0085", keys({unknown})},
    });
}

TEST(TerminalKeys, EveryUpperCodePage437GlyphTypesItsByte) {
    for (int value = 0x80; value <= 0xFF; ++value) {
        SCOPED_TRACE(value);
        // The table is indexed by the byte, so this goes from byte to glyph and decode must come
        // back to the same byte. Two upper bytes that shared a glyph would fail here.
        const char32_t glyph = cp437_to_unicode[value];
        EXPECT_EQ(decode(std::u32string_view(&glyph, 1)),
                  keys({byte(static_cast<std::uint8_t>(value))}));
    }
}

// The forms differ by terminal, the scan code does not. A modifier after the semicolon is dropped:
// Esc [1;5A gives 72, as Esc [A does. Neither numbering is even: F5 is 15 and F6 is 17 in the
// VT220 form, and the scan codes jump from 68 at F10 to 133 at F11.
TEST(TerminalKeys, DecodesCursorAndFunctionKeysInEveryForm) {
    expect_decoded({
        {"Up, normal cursor mode", U"\x1B[A", keys({extended(72)})},
        {"Up, application cursor mode", U"\x1BOA", keys({extended(72)})},
        {"Down", U"\x1B[B", keys({extended(80)})},
        {"Right", U"\x1BOC", keys({extended(77)})},
        {"Left", U"\x1B[D", keys({extended(75)})},
        {"Home", U"\x1B[H", keys({extended(71)})},
        {"Home, application mode", U"\x1BOH", keys({extended(71)})},
        {"Home, VT220 form", U"\x1B[1~", keys({extended(71)})},
        {"Home, rxvt", U"\x1B[7~", keys({extended(71)})},
        {"End", U"\x1B[F", keys({extended(79)})},
        {"End, VT220 form", U"\x1B[4~", keys({extended(79)})},
        {"End, rxvt", U"\x1B[8~", keys({extended(79)})},
        {"Ins", U"\x1B[2~", keys({extended(82)})},
        {"Del", U"\x1B[3~", keys({extended(83)})},
        {"PgUp", U"\x1B[5~", keys({extended(73)})},
        {"PgDn", U"\x1B[6~", keys({extended(81)})},
        {"Shift+Tab", U"\x1B[Z", keys({extended(15)})},
        {"F1", U"\x1BOP", keys({extended(59)})},
        {"F4", U"\x1BOS", keys({extended(62)})},
        {"F1, VT220 form", U"\x1B[11~", keys({extended(59)})},
        {"F1, Linux console", U"\x1B[[A", keys({extended(59)})},
        {"F5, Linux console", U"\x1B[[E", keys({extended(63)})},
        {"F5", U"\x1B[15~", keys({extended(63)})},
        {"F6", U"\x1B[17~", keys({extended(64)})},
        {"F10", U"\x1B[21~", keys({extended(68)})},
        {"F11", U"\x1B[23~", keys({extended(133)})},
        {"F12", U"\x1B[24~", keys({extended(134)})},
        {"Ctrl+Up", U"\x1B[1;5A", keys({extended(72)})},
        {"Shift+Up, rxvt", U"\x1B[a", keys({extended(72)})},
        {"Ctrl+Left, rxvt", U"\x1BOd", keys({extended(75)})},
        {"Alt+Right by modifier", U"\x1B[1;3C", keys({extended(77)})},
        {"Ctrl+Del", U"\x1B[3;5~", keys({extended(83)})},
        {"Shift+F1", U"\x1B[1;2P", keys({extended(59)})},
        {"Ctrl+F5", U"\x1B[15;5~", keys({extended(63)})},
        {"Ctrl+F1, rxvt", U"\x1B[11^", keys({extended(59)})},
    });
}

// After Esc O the letters p to y are the digits 0 to 9 in order: t is four past p and gives '4'.
// The last row shows that the sequence wins over Alt when its letter follows in time.
TEST(TerminalKeys, TheKeypadGivesTheCharactersPrintedOnIt) {
    expect_decoded({
        {"keypad 0", U"\x1BOp", keys({byte('0')})},
        {"keypad 1", U"\x1BOq", keys({byte('1')})},
        {"keypad 2", U"\x1BOr", keys({byte('2')})},
        {"keypad 3", U"\x1BOs", keys({byte('3')})},
        {"keypad 4", U"\x1BOt", keys({byte('4')})},
        {"keypad 5", U"\x1BOu", keys({byte('5')})},
        {"keypad 6", U"\x1BOv", keys({byte('6')})},
        {"keypad 7", U"\x1BOw", keys({byte('7')})},
        {"keypad 8", U"\x1BOx", keys({byte('8')})},
        {"keypad 9", U"\x1BOy", keys({byte('9')})},
        {"keypad point", U"\x1BOn", keys({byte('.')})},
        {"keypad plus", U"\x1BOk", keys({byte('+')})},
        {"keypad minus", U"\x1BOm", keys({byte('-')})},
        {"keypad times", U"\x1BOj", keys({byte('*')})},
        {"keypad divide", U"\x1BOo", keys({byte('/')})},
        {"keypad Enter", U"\x1BOM", keys({byte(key_enter)})},
        {"keypad 5 with NumLock off, xterm", U"\x1B[E", keys({byte('5')})},
        {"keypad 5 with NumLock off, application mode", U"\x1BOE", keys({byte('5')})},
        {"keypad 5 with NumLock off, Linux console", U"\x1B[G", keys({byte('5')})},
        {"keypad 8 in numeric mode", U"8", keys({byte('8')})},
        {"keypad 3 and 8: not Alt+O and x", U"3\x1BOx", keys({byte('3'), byte('8')})},
    });
}

// An unknown sequence has to be swallowed to its end, else its tail would be typed: Esc [99~ would
// leave two nines as digits. The old mouse report has three more characters after its M, which go
// with it. What cuts a sequence short is not part of it: a return after Esc [1 is still given as
// key 13, and an Esc there begins the next sequence.
TEST(TerminalKeys, AnySequenceNotOfAKeyIsOneExtendedKey) {
    expect_decoded({
        {"an unknown VT220 key", U"\x1B[99~", keys({unknown})},
        {"the end of a paste without its start", U"\x1B[201~", keys({unknown})},
        {"a private CSI", U"\x1B[?1;2c", keys({unknown})},
        {"CSI with an intermediate byte", U"\x1B[2 q", keys({unknown})},
        {"an unknown SS3 key", U"\x1BOz", keys({unknown})},
        {"old mouse report", U"\x1B[M !!", keys({unknown})},
        {"SGR mouse press", U"\x1B[<0;10;5M", keys({unknown})},
        {"SGR mouse release", U"\x1B[<0;10;5m", keys({unknown})},
        {"OSC ended by BEL", U"\x1B]11;rgb:0000/0000/0000\a", keys({unknown})},
        {"DCS ended by Esc backslash", U"\x1BP1$r0m\x1B\\", keys({unknown})},
        {"APC", U"\x1B_Gi=1;OK\x1B\\", keys({unknown})},
        {"a long unknown sequence", U"\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16z",
         keys({unknown})},
        {"keys after a sequence", U"\x1B[99~12", keys({unknown, byte('1'), byte('2')})},
        {"a sequence cut by a control character", U"\x1B[1\r", keys({unknown, byte(13)})},
        {"a sequence cut by a new one", U"\x1B[1\x1B[A", keys({unknown, extended(72)})},
        {"a sequence cut by the delay", U"\x1B[15", keys({unknown})},
        {"a string cut by the delay", U"\x1B]11;", keys({unknown})},
    });
}

// Alt arrives as an Esc before the key's own characters, so Alt+Up is Esc Esc [A and gives 152
// where Up gives 72. O, P, [ and ] after an Esc also begin sequences; they are Alt keys here only
// because decode's pause finds nothing behind them.
TEST(TerminalKeys, DecodesAltKeysAsThePcAltScanCodes) {
    // Esc is \033 where a hexadecimal digit follows it.
    expect_decoded({
        {"Alt+a", U"\033a", keys({extended(30)})},
        {"Alt+Shift+a is the same PC key", U"\033A", keys({extended(30)})},
        {"Alt+q, first of the top letter row", U"\x1Bq", keys({extended(16)})},
        {"Alt+p", U"\x1Bp", keys({extended(25)})},
        {"Alt+Shift+p, when nothing follows", U"\x1BP", keys({extended(25)})},
        {"Alt+O, when nothing follows", U"\x1BO", keys({extended(24)})},
        {"Alt+[, when nothing follows", U"\x1B[", keys({extended(26)})},
        {"Alt+], when nothing follows", U"\x1B]", keys({extended(27)})},
        {"Alt+l", U"\x1Bl", keys({extended(38)})},
        {"Alt+z", U"\x1Bz", keys({extended(44)})},
        {"Alt+m", U"\x1Bm", keys({extended(50)})},
        {"Alt+1", U"\0331", keys({extended(120)})},
        {"Alt+Shift+1", U"\x1B!", keys({extended(120)})},
        {"Alt+0", U"\0330", keys({extended(129)})},
        {"Alt+=", U"\x1B=", keys({extended(131)})},
        {"Alt+/", U"\x1B/", keys({extended(53)})},
        {"Alt+Enter", U"\x1B\r", keys({extended(28)})},
        {"Alt+Backspace", U"\x1B\x7F", keys({extended(14)})},
        {"Alt+Tab", U"\x1B\t", keys({extended(165)})},
        {"Alt+Esc", U"\x1B\x1B", keys({extended(1)})},
        {"Alt+Space has no PC code", U"\x1B ", keys({unknown})},
        {"Alt+e acute has no PC code", U"\x1Bé", keys({unknown})},
        {"Alt+Up", U"\x1B\x1B[A", keys({extended(152)})},
        {"Alt+Del", U"\x1B\x1B[3~", keys({extended(163)})},
        {"Alt+F1", U"\x1B\x1BOP", keys({extended(104)})},
        {"Alt+F12", U"\x1B\x1B[24~", keys({extended(140)})},
        {"Alt+keypad 7", U"\x1B\x1BOw", keys({extended(126)})},
        {"Alt and an unknown key", U"\x1B\x1B[99~", keys({unknown})},
    });
}

TEST(TerminalKeys, AnAltKeyIsNeverAPlainKey) {
    // A plain Esc or Enter here would end the program or the entry instead of beeping.
    for (char32_t character = 0; character < 0x80; ++character) {
        SCOPED_TRACE(static_cast<int>(character));
        // Control characters and Esc itself are covered too. A character that opens a sequence,
        // such as [, is settled by the pause in decode.
        const std::u32string characters{U'\x1B', character};
        for (const DecodedInput& decoded : decode(characters)) {
            ASSERT_TRUE(std::holds_alternative<PcKey>(decoded));
            EXPECT_TRUE(std::get<PcKey>(decoded).is_extended());
        }
    }
}

TEST(TerminalKeys, ASequenceSplitAcrossReadsIsOneKeyWithinTheDelay) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.wait(), KeyDecoder::Wait::forever);
    for (const char32_t character : std::u32string_view(U"\x1B[15")) {
        decoder.feed(character);
        // Each prefix, from the bare Esc to Esc [15, must hold back its output: an Esc given too
        // early would be a key of its own, and the rest would be typed as characters.
        EXPECT_FALSE(decoder.has_output());
        EXPECT_EQ(decoder.wait(), KeyDecoder::Wait::escape_delay);
    }
    decoder.feed(U'~');
    EXPECT_EQ(decoder.take(), DecodedInput(extended(63)));
    EXPECT_FALSE(decoder.has_output());
    EXPECT_EQ(decoder.wait(), KeyDecoder::Wait::forever);

    // Past the delay the rest is keys of its own, as typed.
    for (const char32_t character : std::u32string_view(U"\x1B[1")) {
        decoder.feed(character);
    }
    // Gives up Esc [1 as one unknown key. Without this call the 5 would go on with the sequence as
    // Esc [15, the start of F5, and there would be nothing to take yet.
    decoder.time_out();
    decoder.feed(U'5');
    EXPECT_EQ(decoder.take(), DecodedInput(unknown));
    EXPECT_EQ(decoder.take(), DecodedInput(byte('5')));
}

// The flag beside the text tells whether the paste came whole. One cut by the gap keeps what
// arrived, so "12" comes out with false, and whoever uses the text has to look at the flag.
// Between the markers a return or an Esc is text and not a key.
TEST(TerminalKeys, BracketedPasteGivesThePastedText) {
    expect_decoded({
        {"a number", U"\x1B[200~-12.5e-3\x1B[201~", {PastedText{"-12.5e-3", true}}},
        {"with line ends and an Esc",
         U"\x1B[200~2\r3 +\x1B\x1B[201~",
         {PastedText{"2\r3 +\x1B", true}}},
        {"in UTF-8", U"\x1B[200~5 € ½\x1B[201~", {PastedText{"5 \u20AC \u00BD", true}}},
        {"keys before and after",
         U"1\x1B[200~2\x1B[201~3",
         {byte('1'), PastedText{"2", true}, byte('3')}},
        {"cut short by the paste gap", U"\x1B[200~12", {PastedText{"12", false}}},
    });
    KeyDecoder decoder;
    for (const char32_t character : std::u32string_view(U"\x1B[200~1")) {
        decoder.feed(character);
    }
    // Once the start marker is read, a pause is measured by the paste gap and no longer by the
    // escape delay.
    EXPECT_EQ(decoder.wait(), KeyDecoder::Wait::paste_gap);
}

// Input from outside is kept only up to a bound: a sequence of any length is one unknown key,
// and a paste far longer than any list of numbers is refused whole.
TEST(TerminalKeys, OverlongInputIsTakenWhole) {
    // Unlike decode, this calls no time_out: the outputs have to come from the input alone, which
    // shows that an overlong sequence or paste still ends at its own final character or marker.
    const auto decoded = [](const std::u32string& input) {
        KeyDecoder decoder;
        for (const char32_t character : input) {
            decoder.feed(character);
        }
        std::vector<DecodedInput> outputs;
        while (const std::optional<DecodedInput> output = decoder.take()) {
            outputs.push_back(*output);
        }
        return outputs;
    };
    const std::vector<DecodedInput> sequence =
        decoded(U"\x1B[" + std::u32string(100000, U'1') + U"A7");
    ASSERT_EQ(sequence.size(), 2u);
    EXPECT_NE(sequence[0], DecodedInput(byte('1')));
    EXPECT_EQ(sequence[1], DecodedInput(byte('7')));
    std::u32string paste = U"\x1B[200~";
    paste.append(1'000'000, U'1').append(U"\x1B[201~5");
    // A paste over the limit gives no text at all, since its first part alone would read as a
    // wrong number. Its end marker is still looked for, or the 5 would be lost in the paste.
    EXPECT_EQ(decoded(paste), (std::vector<DecodedInput>{PastedText{"", false}, byte('5')}));
}

// The bytes as the terminal device reads them, one read after another, in a UTF-8 locale;
// then a pause as long as the escape delay.
class TerminalBytes : public ::testing::Test {
  protected:
    void SetUp() override {
        // A null locale only asks for the name. The name is copied because a later setlocale may
        // overwrite the C library's string, and it is taken first because TearDown runs even when
        // the assertion below fails.
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }

    static std::vector<DecodedInput> decode_reads(const std::vector<std::string>& reads) {
        // One decoder serves all the reads, and no pause falls between them, so a character,
        // sequence or marker left open by one read goes on in the next.
        KeyDecoder decoder;
        std::vector<DecodedInput> decoded;
        for (const std::string& read : reads) {
            decoder.feed_bytes(read);
            while (std::optional<DecodedInput> next = decoder.take()) {
                decoded.push_back(std::move(*next));
            }
        }
        decoder.time_out();
        while (std::optional<DecodedInput> next = decoder.take()) {
            decoded.push_back(std::move(*next));
        }
        return decoded;
    }

  private:
    std::string previous_;
};

struct ReadsCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<DecodedInput> expected;
};

// The longest paste, in bytes, that is still given as text: 65536 ones come through, 65537 give an
// empty text with false. The decoder has to keep the same bound, so the two change together.
constexpr std::size_t paste_limit = 64 * 1024;

std::string paste_of(const std::string& text) {
    return "\x1B[200~" + text + "\x1B[201~";
}

TEST_F(TerminalBytes, KeysAndPastesGoOnAcrossReads) {
    // An end marker is known only at its last character: Esc [201x goes back into the text whole,
    // and of two Escs in a row the first is text while the second begins the marker. In the huge
    // paste the digits are dropped, but the marker, itself cut between reads, still ends it, so
    // the 7 is a key.
    const std::vector<ReadsCase> cases{
        {"a sequence cut at a read", {"\x1B[1", "5~"}, keys({extended(63)})},
        {"a character cut at a read", {"\xC3", "\xA9"}, keys({byte(0x82)})},
        {"a character in one read",
         {"1\xC3\xA9\xE2\x88\x9A"},
         keys({byte('1'), byte(0x82), byte(0xFB)})},
        {"a character beyond code page 437", {"\xF0\x9F\x98\x80"}, keys({unknown})},
        {"a paste's end marker cut at each read",
         {"\x1B[200~12", "\x1B", "[", "2", "0", "1", "~5"},
         {PastedText{"12", true}, byte('5')}},
        {"what only looks like the end marker is text",
         {"\x1B[200~1\x1B[20", "1x\x1B\x1B[201~"},
         {PastedText{"1\x1B[201x\x1B", true}}},
        {"a paste in UTF-8 cut inside a character",
         {"\x1B[200~5 \xE2\x82", "\xAC\x1B[201~"},
         {PastedText{"5 \u20AC", true}}},
        {"a paste of the longest text",
         {paste_of(std::string(paste_limit, '1'))},
         {PastedText{std::string(paste_limit, '1'), true}}},
        {"a paste one byte longer, and a key after it",
         {paste_of(std::string(paste_limit + 1, '1')), "7"},
         {PastedText{"", false}, byte('7')}},
        {"a huge paste over many reads, and a key after it",
         {"\x1B[200~", std::string(3'000'000, '2'), "\xC3", std::string(3'000'000, '3'), "\x1B[20",
          "1~7"},
         {PastedText{"", false}, byte('7')}},
        {"a huge paste cut short by the gap",
         {"\x1B[200~" + std::string(100'000, '1')},
         {PastedText{"", false}}},
    };
    for (const ReadsCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode_reads(test.reads), test.expected);
    }
}

// Bytes that are no character type nothing, and may not change a pasted number silently. A
// character cut short takes nothing with it: the byte that cut it is read as itself.
TEST_F(TerminalBytes, BytesThatAreNoCharacterAreNoKey) {
    // Typed and pasted input part ways here. Typed, 1 FF 2 gives the keys 1 and 2; pasted,
    // dropping the byte would make the number 12, so the whole paste is refused. The literals are
    // split after a hexadecimal escape because a digit right behind it would be read as part of
    // it.
    const std::vector<ReadsCase> cases{
        {"a byte that begins no character",
         {"1\xFF"
          "2"},
         keys({byte('1'), byte('2')})},
        {"a continuation byte alone",
         {"1\x80"
          "2"},
         keys({byte('1'), byte('2')})},
        {"an overlong form",
         {"\xC0\xAF"
          "2"},
         keys({byte('2')})},
        {"a character cut short by an Esc", {"\xC3\x1B[A"}, keys({extended(72)})},
        {"a lead byte and a digit",
         {"\xC3"
          "7"},
         keys({byte('7')})},
        {"a lead byte, and a digit in the next read", {"\xC3", "7"}, keys({byte('7')})},
        {"a lead byte and another character", {"\xC3\xC3\xA9"}, keys({byte(0x82)})},
        {"a character cut short after two bytes", {"\xE2\x82", "7"}, keys({byte('7')})},
        {"a lead byte before a paste", {"\xC3", paste_of("5")}, {PastedText{"5", true}}},
        {"a paste with a lead byte and a digit",
         {paste_of("1\xC3"
                   "2")},
         {PastedText{"", false}}},
        {"a paste holding one",
         {paste_of("1\xFF"
                   "2"),
          "3"},
         {PastedText{"", false}, byte('3')}},
        {"a paste with a character cut short by its end marker",
         {paste_of("1\xC3")},
         {PastedText{"", false}}},
    };
    for (const ReadsCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode_reads(test.reads), test.expected);
    }
}

// Plain UTF-8 is read without the C library; split a byte to a read, every byte is.
TEST_F(TerminalBytes, ReadsEveryCharacterAsTheCLibraryDoes) {
    // Third bytes of each kind: ASCII (NUL first), Esc, continuations at each bound, leads.
    constexpr std::string_view third_bytes{"\0A\x1B\x80\x8F\x90\x9F\xA0\xBF\xC0\xE0\xF0\xFF", 13};
    for (int first = 0x80; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            // The third byte can also be the first one after a lead, where the second byte is that
            // lead. Hence the bounds: UTF-8 allows no less than A0 after E0, no more than 9F after
            // ED, no less than 90 after F0 and no more than 8F after F4.
            for (const char third : third_bytes) {
                // The two 0x80 are enough to complete a four-byte character that begins at the
                // first or at the second byte. The 5 shows where reading takes up again.
                const std::string bytes{static_cast<char>(first),
                                        static_cast<char>(second),
                                        third,
                                        '\x80',
                                        '\x80',
                                        '5'};
                std::vector<std::string> one_byte_reads;
                for (const char single : bytes) {
                    one_byte_reads.emplace_back(1, single);
                }
                // Stops at the first difference, as the loops make 128 * 256 * 13 = 425984
                // comparisons.
                ASSERT_EQ(decode_reads({bytes}), decode_reads(one_byte_reads))
                    << first << " " << second << " " << static_cast<int>(third);
            }
        }
    }
}

// ESCDELAY is the user's within a second; a setting that curses cannot read gives tmux's 10 ms,
// not curses' own second.
TEST(TerminalKeys, EscapeDelayIsTheUsersUpToASecond) {
    // A number too large, even for an integer, is still a number and is capped at 1000. Text that
    // is not wholly a number from zero up falls back to 10, so "25ms" gives 10 and not 25, while
    // "0" is taken as it stands.
    const struct {
        const char* name;
        const char* setting;
        int delay_ms;
    } cases[] = {
        {"unset", nullptr, 10},
        {"the user's", "25", 25},
        {"none", "0", 0},
        {"capped", "999999999", 1000},
        {"beyond any integer, capped", "99999999999999999999999", 1000},
        {"empty", "", 10},
        {"not a number", "abc", 10},
        {"negative", "-5", 10},
        {"with a tail", "25ms", 10},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(escape_delay_ms(test.setting), test.delay_ms);
    }
}

} // namespace
} // namespace rpn
