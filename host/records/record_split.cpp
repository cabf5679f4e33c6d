#include "records/record_split.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillary::records {

namespace {

// A byte that ends a plain stretch of a literal: its quote, a backslash, or one that is not
// printable ASCII.
bool stops(unsigned char byte)
{
    return static_cast<unsigned char>(byte - 0x20) > 0x5e || byte == '\\' || byte == '"';
}

// The first block of 64 bytes from `at` on that holds a byte that `stops`, or where fewer are
// left: a listing's pictures are tens of megabytes of plain bytes, passed over sixteen at a time
// where the processor tests that many at once.
std::size_t skip_plain(std::string_view bytes, std::size_t at)
{
    constexpr std::size_t BLOCK = 64;
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    for (; at + BLOCK <= bytes.size(); at += BLOCK) {
#if defined(__SSE2__)
        // A byte from 0x20 to 0x7e plus one is a positive byte from 0x21 on; any other is less.
        __m128i const one = _mm_set1_epi8(1), printable = _mm_set1_epi8(0x21), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
        __m128i any = _mm_setzero_si128();
        for (std::size_t i = 0; i < BLOCK; i += 16) {
            __m128i const chunk = _mm_loadu_si128(reinterpret_cast<__m128i const*>(data + at + i));
            __m128i const odd = _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash));
            any = _mm_or_si128(any, _mm_or_si128(odd, _mm_cmplt_epi8(_mm_add_epi8(chunk, one), printable)));
        }
        if (_mm_movemask_epi8(any) != 0)
            break;
#else
        unsigned char any = 0;
        for (std::size_t i = 0; i < BLOCK; ++i)
            any |= stops(data[at + i]);
        if (any)
            break;
#endif
    }
    return at;
}

// The end quote of the literal that opens at `open`, or npos when the text ends inside it; its
// bytes before `from` are known to hold no quote.
std::size_t literal_end(std::string_view text, std::size_t open, std::size_t from)
{
    for (;;) {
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

struct Literal {
    // The end quote, or npos when the text ends inside the literal.
    std::size_t close;
    bool plain;
};

// The literal that opens at `open`, read once: up to its quote while it is plain, else on to
// its end quote past its escapes.
Literal literal_at(std::string_view text, std::size_t open)
{
    for (std::size_t at = skip_plain(text, open + 1); at < text.size(); ++at) {
        auto const byte = static_cast<unsigned char>(text[at]);
        if (byte == '"')
            return { at, true };
        if (stops(byte))
            return { literal_end(text, open, at), false };
    }
    return { std::string_view::npos, false };
}

// A literal followed by a colon is a key.
bool is_key(std::string_view text, std::size_t after)
{
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t' || text[after] == '\r' || text[after] == '\n'))
        ++after;
    return after < text.size() && text[after] == ':';
}

}

bool is_plain(std::string_view bytes)
{
    for (std::size_t at = skip_plain(bytes, 0); at < bytes.size(); ++at) {
        if (stops(static_cast<unsigned char>(bytes[at])))
            return false;
    }
    return true;
}

SplitText split_long_strings(std::string_view text, std::string_view mark, std::size_t min_length)
{
    SplitText split;
    std::size_t copied = 0;
    for (std::size_t at = 0;;) {
        std::size_t open = text.find('"', at);
        if (open == std::string_view::npos)
            break;
        auto const [close, plain] = literal_at(text, open);
        if (close == std::string_view::npos)
            break;
        std::string_view value = text.substr(open + 1, close - open - 1);
        if (value.size() >= min_length && plain && !is_key(text, close + 1)) {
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
