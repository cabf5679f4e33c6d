/*
 * Checks UTF-8 by stepping from one sequence to the next and stopping at the first invalid one;
 * empty text is valid.
 */
#include "assistant/utf8.h"

namespace quillary::assistant {

namespace {

struct Sequence {
    size_t length;
    bool valid;
};

// The sequence that starts at `i`: a whole valid one, or the maximal invalid subpart there
// (at least one byte).
Sequence scan(std::string_view bytes, size_t i)
{
    auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return { 1, true };
    size_t needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        // The second byte has a narrower range after some leads: E0 80 would be an overlong form,
        // and ED A0 would start a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return { 1, false };
    }
    for (size_t k = 1; k <= needed; ++k) {
        // The length leaves out the offending byte, which may start a sequence itself: E2 82 41
        // gives 2.
        if (i + k >= bytes.size() || byte(i + k) < low || byte(i + k) > high)
            return { k, false };
        low = 0x80;
        high = 0xBF;
    }
    return { needed + 1, true };
}

}

bool is_valid_utf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        auto sequence = scan(bytes, i);
        if (!sequence.valid)
            return false;
        i += sequence.length;
    }
    return true;
}

}
