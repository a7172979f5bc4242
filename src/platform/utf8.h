#pragma once
// UTF-8 text measured and cut by code points, so a limit never splits a letter's
// bytes (names come in Devanagari, Urdu and emoji).

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {
// The text with every malformed sequence (stray, overlong, surrogate, past U+10FFFF)
// replaced by U+FFFD; valid text comes back unchanged.
std::string Sanitize(std::string_view text);
// The number of code points; a malformed byte counts as one.
size_t CodePointCount(std::string_view text);
// At most the first `codePoints` code points of `text`, cut between sequences.
std::string Truncate(std::string_view text, size_t codePoints);
// The text without its last code point ("" stays "").
std::string DropLast(std::string_view text);
}  // namespace Utf8
