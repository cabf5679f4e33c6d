#include "shell/language.h"

#include "records/file_store.h"

#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale.h>
#include <utility>

// The C library's count of the message catalogues it has loaded: gettext answers from the texts
// it already found only while the count stands still, so a change of LANGUAGE moves it on.
extern "C" int _nl_msg_cat_cntr;

namespace quillary::shell {

namespace {

// The categories of the locale, each with the variable that names it.
constexpr std::array<std::pair<int, char const*>, 12> CATEGORIES { {
    { LC_CTYPE, "LC_CTYPE" },
    { LC_NUMERIC, "LC_NUMERIC" },
    { LC_TIME, "LC_TIME" },
    { LC_COLLATE, "LC_COLLATE" },
    { LC_MONETARY, "LC_MONETARY" },
    { LC_MESSAGES, "LC_MESSAGES" },
    { LC_PAPER, "LC_PAPER" },
    { LC_NAME, "LC_NAME" },
    { LC_ADDRESS, "LC_ADDRESS" },
    { LC_TELEPHONE, "LC_TELEPHONE" },
    { LC_MEASUREMENT, "LC_MEASUREMENT" },
    { LC_IDENTIFICATION, "LC_IDENTIFICATION" },
} };

// The C library's own locale that keeps the messages untranslated by itself but lets gettext
// follow LANGUAGE; the only one besides "C" that a bare system has.
constexpr char const* MESSAGES_LOCALE = "C.UTF-8";

bool locale_exists(char const* name)
{
    locale_t locale = newlocale(LC_MESSAGES_MASK, name, nullptr);
    if (!locale)
        return false;
    freelocale(locale);
    return true;
}

// Where the environment leaves the messages in "C" (no locale named, or one that is not
// installed, which leaves every category in "C"), the environment is made to name each category
// as it is in force, and the messages in MESSAGES_LOCALE; LC_ALL, which would override them, goes.
void make_messages_honour_language()
{
    std::setlocale(LC_ALL, "");
    char const* messages = std::setlocale(LC_MESSAGES, nullptr);
    if ((messages && honours_message_languages(messages)) || !locale_exists(MESSAGES_LOCALE))
        return;
    std::array<std::string, CATEGORIES.size()> in_force;
    for (std::size_t index = 0; index < CATEGORIES.size(); ++index) {
        char const* name = std::setlocale(CATEGORIES[index].first, nullptr);
        in_force[index] = CATEGORIES[index].first == LC_MESSAGES || !name ? MESSAGES_LOCALE : name;
    }
    ::unsetenv("LC_ALL");
    for (std::size_t index = 0; index < CATEGORIES.size(); ++index)
        ::setenv(CATEGORIES[index].second, in_force[index].c_str(), 1);
    std::setlocale(LC_ALL, "");
}

}

Language language_of_record(std::optional<std::string> const& text)
{
    return text == "pt" ? Language::Portuguese : Language::English;
}

Language stored_language(std::filesystem::path const& records)
{
    std::ifstream file(records / records::file_name_for_key(LANGUAGE_RECORD), std::ios::binary);
    if (!file)
        return Language::English;
    // A record longer than "pt" is English whatever it holds: a few bytes tell.
    std::string text(3, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad())
        return Language::English;
    text.resize(static_cast<std::size_t>(file.gcount()));
    return language_of_record(text);
}

Language language_of_tag(std::string_view tag)
{
    return tag == "pt" || tag.starts_with("pt-") ? Language::Portuguese : Language::English;
}

char const* message_languages(Language language)
{
    return language == Language::Portuguese ? "pt_BR:pt" : "en";
}

bool honours_message_languages(std::string_view name)
{
    return name != "C" && name != "POSIX";
}

void speak(Language language)
{
    char const* wanted = message_languages(language);
    char const* current = std::getenv("LANGUAGE");
    if (current && std::strcmp(current, wanted) == 0)
        return;
    ::setenv("LANGUAGE", wanted, 1);
    ++_nl_msg_cat_cntr;
}

void speak_stored_language_from_start(std::filesystem::path const& records)
{
    make_messages_honour_language();
    speak(stored_language(records));
}

void speak_stored_language(std::filesystem::path const& records)
{
    speak(stored_language(records));
}

}
