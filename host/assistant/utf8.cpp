#include "assistant/utf8.h"

namespace quillary::assistant {

std::string decode_utf8_lossy(std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    size_t const size = bytes.size();
    while (i < size) {
        auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
        unsigned char lead = byte(i);
        if (lead < 0x80) {
            size_t run = i + 1;
            while (run < size && byte(run) < 0x80)
                ++run;
            out.append(bytes.substr(i, run - i));
            i = run;
            continue;
        }
        size_t needed = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            out += replacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool complete = true;
        for (size_t k = 0; k < needed; ++k, ++j) {
            if (j >= size || byte(j) < low || byte(j) > high) {
                complete = false;
                break;
            }
            low = 0x80;
            high = 0xBF;
        }
        if (complete)
            out.append(bytes.substr(i, j - i));
        else
            out += replacement;
        i = j;
    }
    return out;
}

}
