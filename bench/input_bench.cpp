// The terminal's input path without the terminal: bytes as the terminal device reads them,
// a read of up to 4 kB at a time (what a pseudo-terminal hands over at once), through the key
// decoder, with each paste's keys worked out as the device types them. Reported in bytes of
// input per second, in the UTF-8 locale that the calculator runs in on a terminal.
#include "language/pasted_keys.h"
#include "terminal/terminal_keys.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <variant>

namespace rpn {

namespace {

constexpr std::size_t read_size = 4096;
constexpr std::size_t stream_size = 1 << 20;
constexpr std::size_t large_paste_size = 10'000'000;

// Decodes the input as the device does, and gives the number of keys decoded and typed.
std::size_t decode(std::string_view input) {
    KeyDecoder decoder;
    std::size_t keys = 0;
    for (std::size_t from = 0; from < input.size(); from += read_size) {
        decoder.feed_bytes(input.substr(from, read_size));
        while (std::optional<DecodedInput> decoded = decoder.take()) {
            if (const auto* paste = std::get_if<PastedText>(&*decoded)) {
                keys += keys_of_paste(*paste).value_or("").size();
            } else {
                ++keys;
            }
        }
    }
    decoder.time_out();
    return keys;
}

void run(benchmark::State& state, const std::string& input) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode(input));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

std::string random_bytes() {
    std::mt19937 generator(1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(stream_size, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(byte(generator)); });
    return bytes;
}

// Sequences of no key, as a terminal sends them for reports and keys that nothing maps.
std::string unknown_sequences() {
    constexpr std::string_view sequences[] = {"\x1B[99~", "\x1B[<0;10;5M", "\x1B[?1;2c",
                                              "\x1B]11;rgb:0000/0000/0000\a", "\x1BOz"};
    std::string stream;
    for (std::size_t index = 0; stream.size() < stream_size; ++index) {
        stream += sequences[index % std::size(sequences)];
    }
    return stream;
}

std::string paste_of(std::size_t text_size) {
    std::string text;
    while (text.size() < text_size) {
        text += "12.5 3 + ";
    }
    text.resize(text_size);
    return "\x1B[200~" + text + "\x1B[201~";
}

void random_input(benchmark::State& state) {
    run(state, random_bytes());
}
void unknown_escape_sequences(benchmark::State& state) {
    run(state, unknown_sequences());
}
// Far over the paste limit: refused whole.
void large_paste(benchmark::State& state) {
    run(state, paste_of(large_paste_size));
}
// Just within it: typed, through the text form of keys.
void paste_typed(benchmark::State& state) {
    run(state, paste_of(60'000));
}

} // namespace

BENCHMARK(random_input);
BENCHMARK(unknown_escape_sequences);
BENCHMARK(large_paste);
BENCHMARK(paste_typed);

} // namespace rpn

BENCHMARK_MAIN();
