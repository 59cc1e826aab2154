// The list of every key for --list-keys: the command keys from the command table, with their
// commands and what they do, and the named keys of the text form from its own table.
#pragma once

#include <string>

namespace rpn {

std::string key_list_text();

} // namespace rpn
