#include "interact/entry_text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace rpn {

double read_number(std::string_view text) {
    double number = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec ==
        std::errc::result_out_of_range) {
        // from_chars leaves the number alone there, where strtod gives an infinity or a zero;
        // the extended value, whose range holds the text's, rounds to the same.
        number = static_cast<double>(read_extended_number(text));
    }
    return number;
}

long double read_extended_number(std::string_view text) {
    long double number = 0.0L;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

void EntryText::change_sign() {
    const auto text = characters_.begin();
    if (chars().starts_with('-')) {
        std::copy(text + 1, text + static_cast<std::ptrdiff_t>(length_), text);
        --length_;
    } else {
        std::copy_backward(text, text + static_cast<std::ptrdiff_t>(length_),
                           text + static_cast<std::ptrdiff_t>(length_) + 1);
        *text = '-';
        ++length_;
    }
}

} // namespace rpn
