/*
 * Joins the keys of a paste's tokens into one string, all or nothing.
 */
#include "language/pasted_keys.h"

#include "language/key_text.h"

namespace rpn {

std::optional<std::string> keys_of_paste(const PastedText& paste) {
    if (!paste.complete) {
        return std::nullopt;
    }
    std::string keys;
    try {
        for_each_typed_token(paste.text, [&keys](const TypedToken& token) { keys += token.keys; });
        return keys;
    } catch (const KeyTextError&) {
        // Tokens before the refused one are already in keys; they are dropped here.
        return std::nullopt;
    }
}

} // namespace rpn
