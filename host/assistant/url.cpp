/*
 * Parses a web address, optionally relative to a base, with a byte-driven state machine in the
 * style of the WHATWG URL Standard. The input is first stripped of surrounding controls and inner
 * line breaks; then run feeds one byte at a time to step, which fills the result, changes state
 * and may move the pointer back so that the next state reads the same byte again. The end of input
 * is fed as -1, so that each state can finish what it has collected. A shared buffer carries the
 * current piece and must be emptied before the next state uses it. A false return from step makes
 * the whole parse fail, and a file scheme ends it early with nothing but the scheme filled in.
 */
#include "assistant/url.h"

#include "assistant/url_host.h"
#include "assistant/url_text.h"

#include <charconv>

namespace quillary::assistant {

namespace {

// Takes an int because the parser passes -1 for the end of input, which matches none of these
// ranges.
bool is_alpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}
// Changes ASCII letters only, so the result does not depend on the locale.
char to_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (to_lower(a[i]) != to_lower(b[i]))
            return false;
    }
    return true;
}

// The percent-encoded spelling counts as a dot in either case, so "%2E" is dropped from a path
// just as "." is.
bool single_dot(std::string_view s)
{
    return s == "." || equals_ignoring_case(s, "%2e");
}

bool double_dot(std::string_view s)
{
    return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") || equals_ignoring_case(s, "%2e%2e");
}

// Leading and trailing C0 controls and spaces go, and so do tabs and line breaks anywhere.
std::string preprocess(std::string_view input)
{
    size_t begin = 0;
    size_t end = input.size();
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be trimmed
    // as if they were controls.
    while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20)
        --end;
    std::string out;
    out.reserve(end - begin);
    // Removal happens before any parsing, so a scheme broken by a line break, as in "ht" and "tp"
    // on two lines, reads as "http".
    for (size_t i = begin; i < end; ++i) {
        char c = input[i];
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    }
    return out;
}

// Each state names what the byte at the pointer is about to be read as.
enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

// Holds the progress of a single parse and is used for one run only. The base may be null and is
// not owned, so it must outlive the parser.
class Parser {
public:
    Parser(std::string text, Url const* base)
        : m_input(std::move(text))
        , m_base(base)
    {
    }

    std::optional<Url> run();

private:
    // Gives -1 for any index past the end, including the wrapped pointer. Bytes are widened as
    // unsigned values, so 0xFF gives 255 and cannot be mistaken for the end.
    int at(size_t index) const { return index < m_input.size() ? static_cast<unsigned char>(m_input[index]) : -1; }
    bool remaining_starts_with(char c) const { return at(m_pointer + 1) == c; }
    // Does nothing on an empty path, so extra ".." segments cannot climb above the root.
    void shorten_path()
    {
        if (!m_url.path.empty())
            m_url.path.pop_back();
    }
    bool step(int c);
    bool finish_authority_buffer();

    std::string m_input;
    Url const* m_base;
    Url m_url;
    State m_state { State::SchemeStart };
    // Collects the current piece: scheme, credentials, host, port, path segment or query.
    std::string m_buffer;
    size_t m_pointer { 0 };
    bool m_at_sign_seen { false };
    // While set, a colon belongs to the host, as in "[::1]", and does not start a port.
    bool m_inside_brackets { false };
    // Once set, further colons are part of the password.
    bool m_password_token_seen { false };
    bool m_file { false };
};

// A state that steps back from the end keeps the loop going, so several states in turn can see the
// -1.
std::optional<Url> Parser::run()
{
    // The pointer may step back one place before the start; it is unsigned, so the loop
    // wraps through the largest value and lands on 0 after the increment.
    for (m_pointer = 0;; ++m_pointer) {
        int c = at(m_pointer);
        if (!step(c))
            return std::nullopt;
        if (m_file)
            return m_url;
        // The wrapped pointer is the largest value and would look like the end. Excluding it lets
        // an empty input with a base pass through NoScheme to Relative and take over the base's
        // parts.
        if (m_pointer != static_cast<size_t>(-1) && m_pointer >= m_input.size())
            break;
    }
    return m_url;
}

// Moves the buffer into the user name up to the first colon and into the password after it:
// "user:pa:ss" gives "user" and "pa:ss", before encoding. It may run more than once, and each run
// appends.
bool Parser::finish_authority_buffer()
{
    for (char ch : m_buffer) {
        if (ch == ':' && !m_password_token_seen) {
            m_password_token_seen = true;
            continue;
        }
        append_encoded(m_password_token_seen ? m_url.password : m_url.username, static_cast<unsigned char>(ch), EncodeSet::Userinfo);
    }
    m_buffer.clear();
    return true;
}

// Handles one byte, or -1 at the end. Because the caller always advances afterwards, --m_pointer
// means "read this byte again in the new state" and ++m_pointer skips the next one.
bool Parser::step(int c)
{
    bool special = m_url.is_special();
    switch (m_state) {
    case State::SchemeStart:
        if (is_alpha(c)) {
            m_buffer += to_lower(static_cast<char>(c));
            m_state = State::Scheme;
        } else {
            m_state = State::NoScheme;
            --m_pointer;
        }
        return true;
    case State::Scheme:
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
            m_buffer += to_lower(static_cast<char>(c));
            return true;
        }
        if (c == ':') {
            m_url.scheme = std::move(m_buffer);
            m_buffer.clear();
            if (m_url.scheme == "file") {
                // Never fetched: the scheme alone decides what becomes of such an address.
                m_file = true;
                return true;
            }
            if (m_url.is_special()) {
                // With a base of the same scheme, "https:page" is read as a relative reference;
                // otherwise "page" would become the host.
                m_state = (m_base && m_base->scheme == m_url.scheme) ? State::SpecialRelativeOrAuthority : State::SpecialAuthoritySlashes;
            } else if (remaining_starts_with('/')) {
                m_state = State::PathOrAuthority;
                ++m_pointer;
            } else {
                // An address such as "mailto:x" has no slash after the colon, so the rest is kept
                // as one text. The value must be set here because OpaquePath appends through the
                // optional.
                m_url.opaque_path = "";
                m_state = State::OpaquePath;
            }
            return true;
        }
        // What looked like a scheme was not one, as in "docs/page". Reading restarts at the first
        // byte, which the wrapped pointer reaches after the increment.
        m_buffer.clear();
        m_state = State::NoScheme;
        m_pointer = static_cast<size_t>(-1);
        return true;
    case State::NoScheme:
        // A relative reference needs a base, and a base with an opaque path can only be given a
        // new fragment.
        if (!m_base || (m_base->opaque_path && c != '#'))
            return false;
        if (m_base->opaque_path) {
            m_url.scheme = m_base->scheme;
            m_url.opaque_path = m_base->opaque_path;
            m_url.query = m_base->query;
            m_url.fragment = "";
            m_state = State::Fragment;
            return true;
        }
        // A file base was never parsed beyond its scheme, so there is nothing to resolve against.
        if (m_base->scheme == "file")
            return false;
        m_state = State::Relative;
        --m_pointer;
        return true;
    case State::SpecialRelativeOrAuthority:
        if (c == '/' && remaining_starts_with('/')) {
            m_state = State::SpecialAuthorityIgnoreSlashes;
            ++m_pointer;
        } else {
            m_state = State::Relative;
            --m_pointer;
        }
        return true;
    case State::PathOrAuthority:
        if (c == '/') {
            m_state = State::Authority;
        } else {
            m_state = State::Path;
            --m_pointer;
        }
        return true;
    case State::Relative:
        m_url.scheme = m_base->scheme;
        // The value computed at the top was taken before the scheme was copied from the base, so
        // it has to be refreshed.
        special = m_url.is_special();
        if (c == '/' || (special && c == '\\')) {
            m_state = State::RelativeSlash;
            return true;
        }
        // Everything but the fragment is inherited first, and the branches then drop what the
        // reference replaces. At the end of input nothing is dropped.
        m_url.username = m_base->username;
        m_url.password = m_base->password;
        m_url.host = m_base->host;
        m_url.port = m_base->port;
        m_url.path = m_base->path;
        m_url.query = m_base->query;
        if (c == '?') {
            m_url.query = "";
            m_state = State::Query;
        } else if (c == '#') {
            m_url.fragment = "";
            m_state = State::Fragment;
        } else if (c != -1) {
            // The last segment gives way to the new one: "c" against "/a/b?q" leaves "/a", and the
            // Path state then adds "c" for "/a/c".
            m_url.query.reset();
            shorten_path();
            m_state = State::Path;
            --m_pointer;
        }
        return true;
    case State::RelativeSlash:
        if (special && (c == '/' || c == '\\')) {
            m_state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
            m_state = State::Authority;
        } else {
            // A single slash keeps the base's host but not its path, which stays empty and is
            // filled from the reference.
            m_url.username = m_base->username;
            m_url.password = m_base->password;
            m_url.host = m_base->host;
            m_url.port = m_base->port;
            m_state = State::Path;
            --m_pointer;
        }
        return true;
    case State::SpecialAuthoritySlashes:
        m_state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with('/'))
            ++m_pointer;
        else
            --m_pointer;
        return true;
    case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
            m_state = State::Authority;
            --m_pointer;
        }
        return true;
    case State::Authority:
        if (c == '@') {
            // The earlier at sign turned out to belong to the credentials. For "a@b@h" the buffer
            // becomes "%40b" and is appended after "a".
            if (m_at_sign_seen)
                m_buffer.insert(0, "%40");
            m_at_sign_seen = true;
            return finish_authority_buffer();
        }
        if (c == -1 || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
            if (m_at_sign_seen && m_buffer.empty())
                return false;
            m_pointer -= m_buffer.size() + 1;
            m_buffer.clear();
            m_state = State::Host;
            return true;
        }
        m_buffer += static_cast<char>(c);
        return true;
    case State::Host:
        if (c == ':' && !m_inside_brackets) {
            // A port without a host fails for every scheme.
            if (m_buffer.empty())
                return false;
            auto host = special ? parse_host(m_buffer) : parse_opaque_host(m_buffer);
            if (!host)
                return false;
            m_url.host = std::move(host);
            m_buffer.clear();
            m_state = State::Port;
            return true;
        }
        if (c == -1 || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
            --m_pointer;
            if (special && m_buffer.empty())
                return false;
            auto host = special ? parse_host(m_buffer) : parse_opaque_host(m_buffer);
            if (!host)
                return false;
            m_url.host = std::move(host);
            m_buffer.clear();
            m_state = State::PathStart;
            return true;
        }
        if (c == '[')
            m_inside_brackets = true;
        if (c == ']')
            m_inside_brackets = false;
        m_buffer += static_cast<char>(c);
        return true;
    case State::Port:
        if (is_digit(c)) {
            m_buffer += static_cast<char>(c);
            return true;
        }
        if (c == -1 || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
            if (!m_buffer.empty()) {
                // Leading zeros are removed so that the length check sees the real size: "000080"
                // becomes "80", and "0000" becomes "0".
                size_t start = m_buffer.find_first_not_of('0');
                std::string_view digits = start == std::string::npos ? std::string_view("0") : std::string_view(m_buffer).substr(start);
                // More than five digits is always too large, and five digits fit in an unsigned,
                // so from_chars cannot overflow.
                if (digits.size() > 5)
                    return false;
                unsigned value = 0;
                std::from_chars(digits.data(), digits.data() + digits.size(), value);
                if (value > 65535)
                    return false;
                // The scheme's default port is stored as no port, so addresses with and without it
                // come out alike. An empty port, as in "h:", changes nothing.
                if (default_port(m_url.scheme) == value)
                    m_url.port.reset();
                else
                    m_url.port = static_cast<uint16_t>(value);
                m_buffer.clear();
            }
            m_state = State::PathStart;
            --m_pointer;
            return true;
        }
        return false;
    case State::PathStart:
        if (special) {
            m_state = State::Path;
            if (c != '/' && c != '\\')
                --m_pointer;
        } else if (c == '?') {
            m_url.query = "";
            m_state = State::Query;
        } else if (c == '#') {
            m_url.fragment = "";
            m_state = State::Fragment;
        } else if (c != -1) {
            m_state = State::Path;
            if (c != '/')
                --m_pointer;
        }
        return true;
    case State::Path:
        if (c == -1 || c == '/' || (special && c == '\\') || c == '?' || c == '#') {
            bool slash = c == '/' || (special && c == '\\');
            // A closing dot segment leaves an empty segment to keep the trailing slash: "/a/b/.."
            // removes "b" and adds "", giving "/a/". With a slash after it nothing is added, since
            // the next segment follows.
            if (double_dot(m_buffer)) {
                shorten_path();
                if (!slash)
                    m_url.path.emplace_back();
            } else if (single_dot(m_buffer) && !slash) {
                m_url.path.emplace_back();
            } else if (!single_dot(m_buffer)) {
                // The bytes were encoded as they entered the buffer, so the segment is stored as
                // it is.
                m_url.path.push_back(m_buffer);
            }
            m_buffer.clear();
            if (c == '?') {
                m_url.query = "";
                m_state = State::Query;
            } else if (c == '#') {
                m_url.fragment = "";
                m_state = State::Fragment;
            }
            return true;
        }
        append_encoded(m_buffer, static_cast<unsigned char>(c), EncodeSet::Path);
        return true;
    case State::OpaquePath:
        if (c == '?') {
            m_url.query = "";
            m_state = State::Query;
        } else if (c == '#') {
            m_url.fragment = "";
            m_state = State::Fragment;
        } else if (c != -1) {
            append_encoded(*m_url.opaque_path, static_cast<unsigned char>(c), EncodeSet::C0Control);
        }
        return true;
    case State::Query:
        // The query is collected raw and encoded once it is complete, with a separate set for
        // special schemes. A further "?" is ordinary data; only "#" or the end closes it.
        if (c == '#' || c == -1) {
            for (char ch : m_buffer)
                append_encoded(*m_url.query, static_cast<unsigned char>(ch), special ? EncodeSet::SpecialQuery : EncodeSet::Query);
            m_buffer.clear();
            if (c == '#') {
                m_url.fragment = "";
                m_state = State::Fragment;
            }
        } else {
            m_buffer += static_cast<char>(c);
        }
        return true;
    case State::Fragment:
        // Whoever enters this state must first set the fragment to an empty string, because this
        // appends through the optional. A second "#" is plain data.
        if (c != -1)
            append_encoded(*m_url.fragment, static_cast<unsigned char>(c), EncodeSet::Fragment);
        return true;
    }
    return false;
}

}

// The input is copied during preprocessing, so the view and the base need to stay valid only for
// this call.
std::optional<Url> parse_url(std::string_view input, Url const* base)
{
    Parser parser(preprocess(input), base);
    return parser.run();
}

}
