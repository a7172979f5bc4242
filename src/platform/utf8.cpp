/*
 * Walks UTF-8 text one code point at a time. SequenceLength validates the sequence at a position,
 * and StepLength turns its 0 for malformed bytes into a step of one, so the loops that count and
 * cut always move forward.
 */
#include "platform/utf8.h"

namespace {

// Length of the valid sequence starting at `i`, or 0 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t length;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // Checked before reading ahead; a sequence cut off by the end of the text is malformed.
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value that needs each length, indexed by length. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// Length of the code point at `i`, a malformed byte counting as a code point of one byte.
size_t StepLength(std::string_view s, size_t i) {
    size_t n = SequenceLength(s, i);
    return n ? n : 1;
}

}  // namespace

namespace Utf8 {

std::string Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        if (n) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            // Skips a single byte, so a good character after a broken lead byte survives: E0 41
            // becomes U+FFFD and then A.
            ++i;
        }
    }
    return out;
}

size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += StepLength(text, i)) ++count;
    return count;
}

std::string Truncate(std::string_view text, size_t codePoints) {
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < codePoints; ++count) i += StepLength(text, i);
    return std::string(text.substr(0, i));
}

std::string DropLast(std::string_view text) {
    size_t last = 0;
    // Ends with the start of the final code point.
    for (size_t i = 0; i < text.size(); i += StepLength(text, i)) last = i;
    return std::string(text.substr(0, last));
}

}  // namespace Utf8
