#include "records/record_split.h"

namespace quillary::records {

// Checked in blocks of a fixed length without early exit inside them, which the compiler turns
// into wide compares.
bool is_plain(std::string_view bytes)
{
    constexpr std::size_t BLOCK = 64;
    auto bad = [](unsigned char byte) { return static_cast<unsigned char>(byte - 0x20) > 0x5e || byte == '\\'; };
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    std::size_t at = 0;
    for (; at + BLOCK <= bytes.size(); at += BLOCK) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < BLOCK; ++i)
            any |= bad(data[at + i]);
        if (any)
            return false;
    }
    for (; at < bytes.size(); ++at) {
        if (bad(data[at]))
            return false;
    }
    return true;
}

namespace {

// The end quote of the literal that opens at `open`, or npos when the text ends inside it.
std::size_t literal_end(std::string_view text, std::size_t open)
{
    for (std::size_t from = open + 1;;) {
        std::size_t quote = text.find('"', from);
        if (quote == std::string_view::npos)
            return quote;
        std::size_t slashes = 0;
        while (quote - slashes - 1 > open && text[quote - slashes - 1] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return quote;
        from = quote + 1;
    }
}

// A literal followed by a colon is a key.
bool is_key(std::string_view text, std::size_t after)
{
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t' || text[after] == '\r' || text[after] == '\n'))
        ++after;
    return after < text.size() && text[after] == ':';
}

}

SplitText split_long_strings(std::string_view text, std::string_view mark, std::size_t min_length)
{
    SplitText split;
    std::size_t copied = 0;
    for (std::size_t at = 0;;) {
        std::size_t open = text.find('"', at);
        if (open == std::string_view::npos)
            break;
        std::size_t close = literal_end(text, open);
        if (close == std::string_view::npos)
            break;
        std::string_view value = text.substr(open + 1, close - open - 1);
        if (value.size() >= min_length && !is_key(text, close + 1) && is_plain(value)) {
            split.skeleton.append(text.substr(copied, open - copied));
            split.skeleton += '"';
            split.skeleton.append(mark);
            split.skeleton += std::to_string(split.values.size());
            split.skeleton += '"';
            split.values.push_back(value);
            copied = close + 1;
        }
        at = close + 1;
    }
    split.skeleton.append(text.substr(copied));
    return split;
}

}
