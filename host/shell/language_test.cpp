#include "shell/dialogs.h"
#include "shell/language.h"

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quillary::shell;
namespace fs = std::filesystem;

// GTK's own texts in the language that the page stored: from the start, whatever locale the
// environment gives (gettext ignores LANGUAGE under the "C" locale), in the processes the
// program starts, and again after the page changed its choice.

namespace {

fs::path fresh_records(char const* name)
{
    auto folder = fs::temp_directory_path() / ("quillary-language-" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Writes the record as the page's record store does: the text alone, in the file of its key.
void store(fs::path const& records, std::optional<std::string> const& text)
{
    auto file = records / "corvane-lang";
    if (!text)
        fs::remove(file);
    else
        std::ofstream(file, std::ios::binary | std::ios::trunc) << *text;
}

// The environment's locale settings and the process's locale, put back as they were.
class LocaleGuard {
public:
    LocaleGuard()
        : m_locale(std::setlocale(LC_ALL, nullptr))
    {
        for (auto const* name : NAMES) {
            char const* value = std::getenv(name);
            m_values.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~LocaleGuard()
    {
        for (std::size_t index = 0; index < NAMES.size(); ++index) {
            if (m_values[index])
                ::setenv(NAMES[index], m_values[index]->c_str(), 1);
            else
                ::unsetenv(NAMES[index]);
        }
        std::setlocale(LC_ALL, m_locale.c_str());
    }

    static constexpr std::array<char const*, 15> NAMES { "LANGUAGE", "LC_ALL", "LANG", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
        "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION" };

private:
    std::string m_locale;
    std::vector<std::optional<std::string>> m_values;
};

// The text of GTK's "_Cancel" as a program started from this one finds it.
std::string cancel_in_a_started_program()
{
    std::string text;
    if (FILE* output = ::popen("gettext -d gtk30 _Cancel", "r")) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, output))
            text += buffer;
        ::pclose(output);
    }
    return text;
}

}

TEST(Language, the_record_and_the_page_tag_choose_it_as_the_page_does)
{
    auto records = fresh_records("record");
    struct Case {
        std::optional<std::string> stored;
        Language language;
    };
    for (auto const& [stored, language] : std::vector<Case> {
             { std::nullopt, Language::English },
             { "pt", Language::Portuguese },
             { "en", Language::English },
             { "pt-BR", Language::English },
             { "pt\n", Language::English },
             { "PT", Language::English },
             { "", Language::English },
         }) {
        store(records, stored);
        EXPECT_EQ(stored_language(records), language) << stored.value_or("(none)");
    }
    EXPECT_EQ(stored_language(records / "missing"), Language::English);

    EXPECT_EQ(language_of_tag("pt-BR"), Language::Portuguese);
    EXPECT_EQ(language_of_tag("en-US"), Language::English);
    EXPECT_EQ(language_of_tag(""), Language::English);
    EXPECT_STREQ(message_languages(Language::Portuguese), "pt_BR:pt");
    EXPECT_STREQ(message_languages(Language::English), "en");
}

TEST(Language, gtk_speaks_the_stored_language_under_any_locale_and_follows_a_change)
{
    // pt_BR.UTF-8 is not installed here: the C library then leaves every category in "C".
    struct Case {
        char const* name;
        char const* lc_all;
        char const* lang;
        char const* numbers;
    };
    for (auto const& [name, lc_all, lang, numbers] : std::vector<Case> {
             { "no locale", nullptr, nullptr, "C" },
             { "LANG=C", nullptr, "C", "C" },
             { "LC_ALL=POSIX", "POSIX", "C.UTF-8", "C" },
             { "a locale that is not installed", nullptr, "pt_BR.UTF-8", "C" },
             { "LANG=C.UTF-8", nullptr, "C.UTF-8", "C.UTF-8" },
         }) {
        SCOPED_TRACE(name);
        LocaleGuard guard;
        for (auto const* variable : LocaleGuard::NAMES)
            ::unsetenv(variable);
        ::setenv("LANGUAGE", "de", 1);
        if (lc_all)
            ::setenv("LC_ALL", lc_all, 1);
        if (lang)
            ::setenv("LANG", lang, 1);
        auto records = fresh_records("locale");
        store(records, "pt");

        speak_stored_language_from_start(records);
        auto buttons = dialog_buttons(DialogKind::Save);
        EXPECT_EQ(buttons.accept, "_Salvar");
        EXPECT_EQ(buttons.cancel, "_Cancelar");
        EXPECT_EQ(cancel_in_a_started_program(), "_Cancelar");
        // Only the messages: numbers are written as the environment says.
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), numbers);

        // The page stores another choice; the next dialog speaks it.
        store(records, "en");
        speak_stored_language(records);
        buttons = dialog_buttons(DialogKind::Open);
        EXPECT_EQ(buttons.accept, "_Open");
        EXPECT_EQ(buttons.cancel, "_Cancel");
        EXPECT_EQ(cancel_in_a_started_program(), "_Cancel");

        store(records, "pt");
        speak_stored_language(records);
        EXPECT_EQ(dialog_buttons(DialogKind::Open).accept, "A_brir");
    }
}
