#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillary {

// The UTF-8 sequence that starts at `at`: a whole well-formed one, or else the maximal invalid
// subpart there (at least one byte), as the Unicode standard's table of well-formed UTF-8
// decides.
struct Utf8Sequence {
    std::size_t length { 1 };
    bool valid { false };
};

inline Utf8Sequence utf8_sequence_at(std::string_view bytes, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return { 1, true };
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return { 1, false };
    }
    for (std::size_t taken = 1; taken < length; ++taken) {
        if (at + taken >= bytes.size() || byte(at + taken) < low || byte(at + taken) > high)
            return { taken, false };
        low = 0x80;
        high = 0xBF;
    }
    return { length, true };
}

// Whether a surrogate code point (U+D800 to U+DFFF) may stand as its three bytes (ED A0..BF
// 80..BF): the form in which a text that is not well-formed UTF-16 keeps its lone surrogates.
enum class Surrogates {
    Refused,
    Allowed,
};

bool is_valid_utf8(std::string_view bytes, Surrogates surrogates = Surrogates::Refused);

// The bytes with every maximal invalid subpart replaced by one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}
