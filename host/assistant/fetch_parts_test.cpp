/*
 * Checks the helpers behind fetching without any network: which addresses count as private, which
 * image type a body shows, and how bytes become valid UTF-8. The first two are driven by tables of
 * edge cases. For the third, a plain reference decoder and `decode_lossy` run over the same random
 * bytes and are compared as code points. `is_valid_utf8` is then held against `decode_lossy`, so
 * its test means something only while the decoder's own test passes.
 */
#include "assistant/address_guard.h"
#include "assistant/fetch.h"
#include "assistant/text.h"
#include "assistant/utf8.h"

#include <gtest/gtest.h>
#include <random>

using namespace quillary::assistant;

TEST(IsPrivate, refuses_local_and_private_ranges_and_passes_the_rest)
{
    struct Case {
        char const* address;
        bool refused;
    };
    Case const cases[] = {
        // Each refused IPv4 row at its edges.
        { "10.0.0.0", true },
        { "10.255.255.255", true },
        { "9.255.255.255", false },
        { "11.0.0.0", false },
        { "127.0.0.1", true },
        { "127.255.255.254", true },
        { "128.0.0.1", false },
        { "169.254.0.1", true },
        { "169.254.255.255", true },
        { "169.253.255.255", false },
        { "169.255.0.0", false },
        { "172.16.0.0", true },
        { "172.31.255.255", true },
        { "172.15.255.255", false },
        { "172.32.0.0", false },
        { "192.168.0.1", true },
        { "192.168.255.255", true },
        { "192.167.255.255", false },
        { "192.169.0.0", false },
        { "100.64.0.0", true },
        { "100.127.255.255", true },
        { "100.63.255.255", false },
        { "100.128.0.0", false },
        { "0.0.0.0", true },
        { "255.255.255.255", true },
        // What passes: the rest of 0.0.0.0/8, multicast, documentation and benchmark ranges.
        { "0.0.0.1", false },
        { "0.255.255.255", false },
        { "224.0.0.1", false },
        { "255.255.255.254", false },
        { "192.0.2.1", false },
        { "198.51.100.7", false },
        { "203.0.113.9", false },
        { "198.18.0.1", false },
        { "8.8.8.8", false },
        // IPv6.
        { "::", true },
        { "::1", true },
        { "::2", false },
        { "fc00::1", true },
        { "fdff:ffff::1", true },
        { "fe00::1", false },
        { "fbff::1", false },
        { "fe80::1", true },
        { "febf:ffff::1", true },
        { "fec0::1", false },
        { "::ffff:192.168.0.1", true },
        { "::ffff:127.0.0.1", true },
        { "::ffff:0.0.0.0", true },
        { "::ffff:8.8.8.8", false },
        { "::192.168.0.1", false },
        { "::127.0.0.1", false },
        { "64:ff9b::10.0.0.1", false },
        { "2001:db8::1", false },
        { "ff02::1", false },
        // No address at all.
        { "localhost", false },
        { "", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(is_private(c.address), c.refused) << c.address;
}

TEST(ImageMime, tells_image_types_from_their_first_bytes)
{
    using namespace std::string_literals;
    struct Case {
        // A std::string with the s suffix on the literals, because some signatures hold zero
        // bytes; a plain C string would end at the first one.
        std::string body;
        // Null means that no image type is expected.
        char const* type;
    };
    // Places "<svg" around the search limit: after 596 blanks the tag ends at byte 600 and is
    // found, after 597 it ends at byte 601 and is not.
    std::string const padding(700, ' ');
    // Most signatures appear both just long enough and one byte too short: four bytes make a PNG,
    // three do not, and WebP needs the V after "WEBP".
    Case const cases[] = {
        { "\x89PNG\r\n\x1a\n"s, "image/png" },
        { "\x89PNG"s, "image/png" },
        { "\x89PN"s, nullptr },
        { "\xFF\xD8\xFF"s, "image/jpeg" },
        { "\xFF\xD8"s, "image/jpeg" },
        { "\xFF"s, nullptr },
        { "GIF89a"s, "image/gif" },
        { "GIF8"s, "image/gif" },
        { "\x00\x00\x01\x00\x01\x00"s, "image/x-icon" },
        { "\x00\x00\x02\x00"s, nullptr },
        { "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp" },
        { "RIFF\x10\x00\x00\x00WEBPV"s, "image/webp" },
        { "RIFF\x10\x00\x00\x00WEBP"s, nullptr },
        { "RIFF\x10\x00\x00\x00WAVEfmt "s, nullptr },
        // The PNG test comes first, so a PNG signature wins over anything later in the body.
        { "\x89PNG<svg>"s, "image/png" },
        { "<?xml version=\"1.0\"?>\n<SVG xmlns=\"http://www.w3.org/2000/svg\"/>"s, "image/svg+xml" },
        { "<!doctype html><html><body><svg width=\"1\"></svg>"s, "image/svg+xml" },
        { "\xEF\xBB\xBF<svg/>"s, "image/svg+xml" },
        { "\xC3<svg/>"s, "image/svg+xml" },
        { padding.substr(0, 596) + "<svg"s, "image/svg+xml" },
        { padding.substr(0, 597) + "<svg"s, nullptr },
        { "<sv"s, nullptr },
        { "<html><body>no picture</body></html>"s, nullptr },
        { ""s, nullptr },
    };
    for (auto const& c : cases) {
        auto type = image_mime(c.body);
        // Both sides turn a missing type into "none", which avoids building a string from a null
        // pointer and makes a mismatch readable. The body is cut to 40 bytes in the message
        // because of the padded cases.
        EXPECT_EQ(type ? std::string(*type) : "none", c.type ? c.type : "none") << ::testing::PrintToString(c.body.substr(0, 40));
    }
}

namespace {

// The decoder of the WHATWG Encoding standard, one code point at a time, as the reference.
std::u32string whatwg_decode(std::string const& bytes)
{
    std::u32string out;
    char32_t code_point = 0;
    int needed = 0;
    int seen = 0;
    // The range allowed for the next continuation byte. Some lead bytes narrow it for the byte
    // right after them, and then it goes back to 80 to BF.
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    // Runs one step past the last byte so that the end of the input is handled too: a sequence cut
    // off there gives a single U+FFFD, however many bytes it had.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size()) {
            if (needed)
                out += U'\uFFFD';
            break;
        }
        unsigned byte = static_cast<unsigned char>(bytes[i]);
        if (needed == 0) {
            if (byte <= 0x7F) {
                out += byte;
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                code_point = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // After E0 a byte below A0 would encode a value that fits in two bytes.
                lower = byte == 0xE0 ? 0xA0 : 0x80;
                // After ED a byte above 9F would give a surrogate, D800 to DFFF, which UTF-8 does
                // not allow.
                upper = byte == 0xED ? 0x9F : 0xBF;
                needed = 2;
                code_point = byte & 0xF;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                // The same for four bytes: F0 needs at least 90 to get past FFFF, and F4 at most
                // 8F to stay within 10FFFF.
                lower = byte == 0xF0 ? 0x90 : 0x80;
                upper = byte == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                code_point = byte & 0x7;
            } else {
                out += U'\uFFFD';
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            code_point = 0;
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            out += U'\uFFFD';
            // The byte that broke the sequence is read again, since it may start a character: in
            // C2 62 the "b" must survive. `needed` is now zero, so the second reading can't come
            // back here and loop.
            --i;
            continue;
        }
        lower = 0x80;
        upper = 0xBF;
        // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and 3 shifted by six
        // with 29 added gives E9.
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++seen == needed) {
            out += code_point;
            code_point = 0;
            needed = seen = 0;
        }
    }
    return out;
}

// Does no checking and expects valid UTF-8, which is what `decode_lossy` has to return.
std::u32string to_u32(std::string const& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = utf8[i];
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead: for three bytes FF is shifted by four, which
        // keeps the low four bits.
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (utf8[i + k] & 0x3F);
        out += c;
        i += length;
    }
    return out;
}

}

TEST(LossyUtf8, replaces_each_maximal_invalid_subpart_once)
{
    using namespace std::string_literals;
    // The example of the Unicode standard (chapter 3, "U+FFFD Substitution of Maximal Subparts").
    EXPECT_EQ(decode_lossy("\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"s), "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd");
    // The byte order mark is kept as a character, not stripped.
    EXPECT_EQ(decode_lossy("\xEF\xBB\xBFtext"s), "\uFEFFtext");
    EXPECT_EQ(decode_lossy("caf\xE9 cr\xE8me"s), "caf\uFFFD cr\uFFFDme");
    // A0 is not allowed after ED, so ED is replaced alone, and the two bytes left can't start
    // anything and are replaced one by one. F4 90 below fails in the same way.
    EXPECT_EQ(decode_lossy("\xED\xA0\x80"s), "\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(decode_lossy("\xF4\x90\x80\x80"s), "\uFFFD\uFFFD\uFFFD\uFFFD");
    // These three bytes are a correct start of a four-byte character, so together they count as
    // one fault.
    EXPECT_EQ(decode_lossy("\xF0\x9F\x98"s), "\uFFFD");
    EXPECT_EQ(decode_lossy("a\0b"s), "a\0b"s);

    // Random bytes, biased towards the lead and continuation bytes where the rules live.
    std::mt19937 random(17);
    // Values at the edges of the ranges above, so that short strings often hit the special cases.
    // The seed is fixed, so a failing string turns up again on the next run.
    unsigned char const alphabet[]
        = { 'a', 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF };
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 11, so the empty string is covered too.
        std::string bytes(random() % 12, '\0');
        for (auto& byte : bytes)
            byte = static_cast<char>(alphabet[random() % sizeof alphabet]);
        ASSERT_EQ(to_u32(decode_lossy(bytes)), whatwg_decode(bytes)) << ::testing::PrintToString(bytes);
    }
}

// A text is checked for UTF-8 eight ASCII bytes at a time: a fault is found wherever it sits.
TEST(LossyUtf8, a_text_is_valid_exactly_when_its_lossy_decoding_keeps_it)
{
    std::mt19937 random(29);
    unsigned char const alphabet[] = { 'a', 0x7F, 0x80, 0xBF, 0xC2, 0xE1, 0xED, 0xF0, 0xFF };
    for (int round = 0; round < 20000; ++round) {
        // Up to 23 plain letters, then up to three odd bytes, then up to 11 more letters. This
        // moves the fault across the eight-byte steps and into the remainder at the end; with no
        // odd bytes the text is pure ASCII.
        std::string bytes(random() % 24, 'a');
        for (auto count = random() % 4; count > 0; --count)
            bytes += static_cast<char>(alphabet[random() % sizeof alphabet]);
        bytes += std::string(random() % 12, 'b');
        ASSERT_EQ(is_valid_utf8(bytes), decode_lossy(bytes) == bytes) << ::testing::PrintToString(bytes);
    }
}
