#include "core/utf8.h"

namespace quillary {

bool is_valid_utf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        auto sequence = utf8_sequence_at(bytes, at);
        if (!sequence.valid)
            return false;
        at += sequence.length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes)
{
    static constexpr char replacement[] = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t run = at;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80)
            ++run;
        text.append(bytes.substr(at, run - at));
        at = run;
        if (at == bytes.size())
            break;
        auto sequence = utf8_sequence_at(bytes, at);
        if (sequence.valid)
            text.append(bytes.substr(at, sequence.length));
        else
            text += replacement;
        at += sequence.length;
    }
    return text;
}

}
