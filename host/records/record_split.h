#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillary::records {

// A JSON text with its long plain string values set apart, so that the page can make each of
// them a string of its own and parse only what is left: the pictures of a listing are tens of
// megabytes of such values around a few kilobytes of structure.
struct SplitText {
    // The text with each value set apart written as the string `mark` followed by its number.
    std::string skeleton;
    // Each value set apart, without its quotes, in the order of the text.
    std::vector<std::string_view> values;
};

// Whether the bytes are printable ASCII without a backslash or a quote: as a string literal's
// text, its value.
bool is_plain(std::string_view bytes);

// Sets apart every string value of `text` of at least `min_length` bytes that holds only
// printable ASCII without a backslash, whose text is therefore its value. Keys stay in place.
// Parsing the skeleton and putting each value back where its mark stands gives what parsing
// `text` gives, a text that is no JSON leaves a skeleton that is none either, and the skeleton
// is UTF-8 text exactly when `text` is. `mark` must be printable ASCII without a quote or a
// backslash; the values are views into `text`.
SplitText split_long_strings(std::string_view text, std::string_view mark, std::size_t min_length);

}
