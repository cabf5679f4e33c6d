/*
 * Checks bytes for well-formed UTF-8, or turns them into text with replacement characters where
 * they are malformed. Both jobs pass over ASCII runs and hand every other position to
 * utf8_sequence_at, whose length says how far to move on. Only the check can be told to accept
 * surrogates.
 */
#include "core/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillary {

namespace {

// The first byte from `at` on that is not ASCII (or the end), passing over sixteen bytes at a
// time where the processor tests that many at once, else eight: long texts are mostly ASCII.
std::size_t skip_ascii(std::string_view bytes, std::size_t at)
{
#if defined(__SSE2__)
    for (; at + 16 <= bytes.size(); at += 16) {
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes.data() + at))) != 0)
            break;
    }
#else
    constexpr std::uint64_t high_bits = 0x8080808080808080ull;
    for (std::uint64_t word; at + sizeof(word) <= bytes.size(); at += sizeof(word)) {
        std::memcpy(&word, bytes.data() + at, sizeof(word));
        if (word & high_bits)
            break;
    }
#endif
    // Finds the exact byte within the block that stopped the loop above, and covers a tail too
    // short for a whole block.
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80)
        ++at;
    return at;
}

constexpr std::size_t SURROGATE_LENGTH = 3;

bool is_surrogate_at(std::string_view bytes, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The length test comes first, because the reads after it would otherwise run past the end.
    return at + SURROGATE_LENGTH <= bytes.size() && byte(at) == 0xED && byte(at + 1) >= 0xA0 && byte(at + 1) <= 0xBF && byte(at + 2) >= 0x80
        && byte(at + 2) <= 0xBF;
}

}

bool is_valid_utf8(std::string_view bytes, Surrogates surrogates)
{
    for (std::size_t at = skip_ascii(bytes, 0); at < bytes.size(); at = skip_ascii(bytes, at)) {
        auto sequence = utf8_sequence_at(bytes, at);
        if (sequence.valid) {
            at += sequence.length;
        } else if (surrogates == Surrogates::Allowed && is_surrogate_at(bytes, at)) {
            at += SURROGATE_LENGTH;
        } else {
            return false;
        }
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
        // The length is at least one even for an invalid part, so the loop moves on. E2 82 41
        // gives one U+FFFD for E2 82 and then the letter A, while ED A0 80 gives three.
        at += sequence.length;
    }
    return text;
}

}
