// The whole program on any keys from any state: the input's first 132 bytes are the state
// file the run starts from, the rest are the keys typed.
#include "fuzz/checked_run.h"
#include "persist/state_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t state_size = std::min(size, rpn::state_file_size);
    rpn::fuzz::write_state_file({data, state_size});
    rpn::fuzz::run_checked(
        std::string_view(reinterpret_cast<const char*>(data) + state_size, size - state_size));
    return 0;
}
