/*
 * Turns the host text of an address into its one canonical spelling, or into nothing when it is
 * not valid. For special schemes, parse_host reads brackets as IPv6 and otherwise percent-decodes,
 * maps to ASCII, checks the characters and then decides between a domain and IPv4; each step works
 * on what the one before it produced, so the order matters. Other schemes go through
 * parse_opaque_host, which shares the bracket branch but neither decodes nor maps. Addresses
 * travel as plain numbers between the IP parsers and serialisers. The one state kept between calls
 * is the ICU handle.
 */
#include "assistant/url_host.h"

#include "assistant/url.h"
#include "assistant/url_text.h"

#include <climits>
#include <cstdlib>
#include <unicode/uidna.h>
#include <vector>

namespace quillary::assistant {

namespace {

bool forbidden_host_code_point(unsigned char c)
{
    switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

bool forbidden_domain_code_point(unsigned char c)
{
    // By the time this runs the host has been percent-decoded, so a '%' found here is a literal
    // one: "a%25b" has become "a%b" and is refused. Opaque hosts use the narrower set above, which
    // lets '%' through.
    return forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::vector<std::string_view> split_dots(std::string_view input)
{
    // The result has at least one part, so callers may use back() without a test: "" gives one
    // empty part, and "a." gives "a" and an empty one. The parts are views into the input and must
    // not outlive it.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = input.find('.', start);
        parts.push_back(input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

// One part of an IPv4 address; nothing when it is no number in any of the three bases.
std::optional<uint64_t> parse_ipv4_number(std::string_view input)
{
    if (input.empty())
        return std::nullopt;
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    // Reached with nothing left for a bare "0x", which counts as zero. An octal part keeps at
    // least one digit after its prefix is removed, and a lone "0" is read as decimal.
    if (input.empty())
        return 0;
    uint64_t value = 0;
    for (char c : input) {
        int digit = hex_value(c);
        // The digit check goes on after the value has saturated, so a long run of digits that ends
        // in a letter is still no number.
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        // Anything past 2^32 fails later in the same way, so saturate instead of wrapping.
        value = value > (uint64_t(1) << 40) ? value : value * radix + digit;
    }
    return value;
}

bool ends_in_a_number(std::string_view input)
{
    auto parts = split_dots(input);
    // One trailing dot is ignored, so "1.2.3.4." is still numeric. A second one leaves an empty
    // last part, which is no number.
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    auto last = parts.back();
    // Digits alone decide, even where the number parser would refuse them: "09" is no octal
    // number, yet "a.09" must count as numeric so that parse_host rejects it instead of accepting
    // it as a domain. The call below adds the hexadecimal forms such as "0x7f".
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return parse_ipv4_number(last).has_value();
}

bool is_ascii(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

// Domain to ASCII as the URL standard asks: the UTS 46 non-transitional mapping with the
// bidirectional and joiner checks, without the STD3 rules, the hyphen checks and the length
// checks. ASCII labels only need lower-casing, unless one claims to be Punycode, which the
// mapping then verifies.
std::optional<std::string> domain_to_ascii(std::string const& domain)
{
    if (is_ascii(domain)) {
        std::string lower = domain;
        for (auto& c : lower) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        bool punycode = false;
        // The labels are tested after lower-casing, so "XN--" is caught as well.
        for (auto label : split_dots(lower))
            punycode = punycode || label.starts_with("xn--");
        if (!punycode)
            return lower;
    }
    static constexpr uint32_t options
        = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    static constexpr uint32_t ignored_errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG
        | UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    UErrorCode status = U_ZERO_ERROR;
    // Opened by the first domain that needs it and kept for the life of the process. A later call
    // starts with a clean status even if that opening failed, so the null test below is what
    // catches it.
    static UIDNA* const idna = uidna_openUTS46(options, &status);
    if (!idna || U_FAILURE(status) || domain.size() > static_cast<std::size_t>(INT32_MAX / 4))
        return std::nullopt;
    std::string output(domain.size() * 4 + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    status = U_ZERO_ERROR;
    int32_t length = uidna_nameToASCII_UTF8(
        idna, domain.data(), static_cast<int32_t>(domain.size()), output.data(), static_cast<int32_t>(output.size()), &info, &status);
    // When the first guess at the size was too small, ICU reports the length it needs. Both info
    // and status are reset before the second call, because ICU functions return at once when
    // handed a status that already holds a failure. A buffer of exactly that length lacks room for
    // a terminator, which ICU reports as a warning and not as a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
        output.assign(static_cast<std::size_t>(length), '\0');
        info = UIDNA_INFO_INITIALIZER;
        status = U_ZERO_ERROR;
        length = uidna_nameToASCII_UTF8(
            idna, domain.data(), static_cast<int32_t>(domain.size()), output.data(), static_cast<int32_t>(output.size()), &info, &status);
    }
    // ICU reports through two channels: status tells whether the call itself worked, info.errors
    // what is wrong with the domain. Both must be checked, the second without the bits that are
    // tolerated here.
    if (U_FAILURE(status) || (info.errors & ~ignored_errors) != 0)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(length));
    return output;
}

}

std::optional<std::string> parse_opaque_host(std::string_view input)
{
    if (input.starts_with('[')) {
        if (!input.ends_with(']'))
            return std::nullopt;
        // Both brackets have been seen, so the input has at least two characters and the
        // subtraction cannot wrap. "[]" passes an empty text on, which parse_ipv6 refuses.
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address)
            return std::nullopt;
        return "[" + serialise_ipv6(*address) + "]";
    }
    std::string out;
    for (unsigned char c : input) {
        if (forbidden_host_code_point(c))
            return std::nullopt;
        // A '%' is copied as it stands, so existing escapes survive, while each byte beyond ASCII
        // becomes an escape of its own. Letter case is kept, and an empty input gives an empty
        // host, not nothing.
        append_encoded(out, c, EncodeSet::C0Control);
    }
    return out;
}

std::optional<std::string> parse_host(std::string_view input)
{
    if (input.starts_with('[')) {
        if (!input.ends_with(']'))
            return std::nullopt;
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address)
            return std::nullopt;
        return "[" + serialise_ipv6(*address) + "]";
    }
    auto ascii = domain_to_ascii(percent_decode(input));
    // The mapping can drop characters such as the soft hyphen, so a host that was not empty before
    // may be empty now.
    if (!ascii || ascii->empty())
        return std::nullopt;
    // Checked after decoding and mapping because either can bring in a forbidden character:
    // "a%2Fb" becomes "a/b" only then.
    for (unsigned char c : *ascii) {
        if (forbidden_domain_code_point(c))
            return std::nullopt;
    }
    // A numeric last label commits the host to IPv4. "1.2.3.4.5" is therefore refused for its five
    // parts and never falls back to being a domain.
    if (ends_in_a_number(*ascii)) {
        auto address = parse_ipv4(*ascii);
        if (!address)
            return std::nullopt;
        return serialise_ipv4(*address);
    }
    return ascii;
}

std::optional<uint32_t> parse_ipv4(std::string_view input)
{
    auto parts = split_dots(input);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<uint64_t> numbers;
    for (auto part : parts) {
        auto number = parse_ipv4_number(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    // Each part before the last stands for exactly one byte.
    for (size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return std::nullopt;
    }
    // With n parts the last one covers 5 - n bytes: in "127.1" it must stay below 2^24, and in a
    // single number below 2^32.
    if (numbers.back() >= (uint64_t(1) << (8 * (5 - numbers.size()))))
        return std::nullopt;
    uint64_t address = numbers.back();
    // Part i goes to byte i counted from the top. For "127.1" this adds 127 << 24 to 1, giving
    // 2130706433, which is 127.0.0.1.
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return static_cast<uint32_t>(address);
}

std::optional<std::array<uint16_t, 8>> parse_ipv6(std::string_view input)
{
    std::array<uint16_t, 8> address {};
    size_t piece = 0;
    std::optional<size_t> compress;
    size_t p = 0;
    // Gives -1 past the end, so the code can look ahead without bounds checks. The cast to
    // unsigned char keeps a byte of 0xFF from looking like that end mark.
    auto c = [&](size_t i) -> int { return i < input.size() ? static_cast<unsigned char>(input[i]) : -1; };
    if (c(p) == ':') {
        if (c(p + 1) != ':')
            return std::nullopt;
        p += 2;
        // The "::" uses up one zero piece itself, and compress remembers the index of the piece
        // that follows it.
        compress = ++piece;
    }
    while (c(p) != -1) {
        if (piece == 8)
            return std::nullopt;
        // The single colon after a piece is consumed further down, so a colon here is the second
        // of a "::". It may occur once, as two gaps would leave their sizes undecided.
        if (c(p) == ':') {
            if (compress)
                return std::nullopt;
            ++p;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        size_t length = 0;
        while (length < 4 && c(p) != -1 && hex_value(static_cast<char>(c(p))) >= 0) {
            value = value * 16 + hex_value(static_cast<char>(c(p)));
            ++p;
            ++length;
        }
        if (c(p) == '.') {
            if (length == 0)
                return std::nullopt;
            // The digits just read as hexadecimal were the first decimal number of an embedded
            // IPv4 address, so go back and read them again. That address fills two pieces, hence
            // the limit of 6.
            p -= length;
            if (piece > 6)
                return std::nullopt;
            size_t numbers_seen = 0;
            while (c(p) != -1) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (c(p) == '.' && numbers_seen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (c(p) < '0' || c(p) > '9')
                    return std::nullopt;
                while (c(p) >= '0' && c(p) <= '9') {
                    int number = c(p) - '0';
                    if (ipv4_piece == -1)
                        ipv4_piece = number;
                    else if (ipv4_piece == 0)
                        return std::nullopt;
                    else
                        ipv4_piece = ipv4_piece * 10 + number;
                    if (ipv4_piece > 255)
                        return std::nullopt;
                    ++p;
                }
                // Two numbers share a piece: 192 and 168 give 192 * 256 + 168 = 0xC0A8. The index
                // moves on after the second and the fourth.
                address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4)
                    ++piece;
            }
            if (numbers_seen != 4)
                return std::nullopt;
            break;
        }
        if (c(p) == ':') {
            ++p;
            // A lone colon at the end, as in "1:", is refused. In "1::" another colon follows, and
            // the next round takes it as the gap.
            if (c(p) == -1)
                return std::nullopt;
        } else if (c(p) != -1) {
            return std::nullopt;
        }
        address[piece++] = static_cast<uint16_t>(value);
    }
    if (compress) {
        // Moves the pieces after the gap to the end, last one first, and leaves zeros behind. For
        // "1::2:3" compress is 2 and piece is 4, so two swaps put 3 at index 7 and 2 at index 6.
        size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialise_ipv4(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." + std::to_string((address >> 8) & 255) + "."
        + std::to_string(address & 255);
}

std::string serialise_ipv6(std::array<uint16_t, 8> const& address)
{
    // A start of 8 matches no group, and a length of 1 keeps a single zero from being shortened.
    // The strict comparison below lets the first of two equally long runs win.
    size_t best_start = 8;
    size_t best_length = 1;
    for (size_t i = 0; i < 8;) {
        size_t j = i;
        while (j < 8 && address[j] == 0)
            ++j;
        if (j - i > best_length) {
            best_start = i;
            best_length = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    bool ignore_zero = false;
    for (size_t i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0)
            continue;
        ignore_zero = false;
        if (i == best_start) {
            // After an earlier group its own colon is already written, so one more completes the
            // "::"; at the start both are needed.
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        std::string group;
        uint16_t value = address[i];
        // The body runs at least once, so a zero group outside the shortened run is written as
        // "0".
        do {
            group.insert(group.begin(), hex[value & 15]);
            value >>= 4;
        } while (value);
        out += group;
        if (i != 7)
            out += ':';
    }
    return out;
}

}
