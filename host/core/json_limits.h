#pragma once

#include <cstddef>

namespace quillary {

// The deepest nesting of arrays and objects that the host reads from outside. Everything it
// does with a value afterwards (writing, comparing, converting) recurses once per level, so
// this bound is what keeps the stack safe.
inline constexpr std::size_t DEEPEST_JSON = 512;

// What the reader does with a key that stands twice in one object: the last value wins (as in
// the page's own reader), or the text is refused (stored records, which the host wrote itself).
enum class RepeatedKeys {
    LastWins,
    Refused,
};

}
