#pragma once

#include <string>
#include <string_view>

namespace blanqo {

// Appends `text` as a JSON string literal; invalid UTF-8 becomes U+FFFD so the output stays valid.
void appendJsonString(std::string &out, std::string_view text);
std::string jsonString(std::string_view text);

// Length of the well-formed UTF-8 sequence at `pos`, or 0 when the bytes there are malformed.
size_t utf8SequenceLength(std::string_view text, size_t pos);

}  // namespace blanqo
