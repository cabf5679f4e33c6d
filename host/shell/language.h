#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillary::shell {

// GTK's and the engine's own texts (the file dialogs' buttons and places, the text fields' menu)
// come from their installed translations in the process's message language, which gettext takes
// from LANGUAGE. These keep it on the interface language that the page stored, so that the
// desktop's own texts speak the app's language.

enum class Language {
    English,
    Portuguese,
};

// The record of the page's language choice (the page's `languageStorageKey`).
inline constexpr std::string_view LANGUAGE_RECORD = "corvane-lang";

// The page's reading of the record: only the exact text "pt" is Portuguese; no record, or any
// other text, is English.
Language language_of_record(std::optional<std::string> const& text);

// The language stored in the records folder `records`: English when it holds none or cannot be read.
Language stored_language(std::filesystem::path const& records);

// The language of the language tag that the page puts on its document ("pt-BR", "en-US").
Language language_of_tag(std::string_view tag);

// The value of LANGUAGE for `language`: Brazilian Portuguese, then Portuguese for a catalogue
// that has no Brazilian one; or English, whatever languages the desktop's own settings name.
char const* message_languages(Language language);

// Whether gettext honours LANGUAGE under the messages locale `name`: it ignores it under "C"
// and "POSIX", though not under "C.UTF-8".
bool honours_message_languages(std::string_view name);

// Sets LANGUAGE for this process and every process it starts from now on, and has gettext look
// its texts up again (it keeps those it found). Changes nothing when LANGUAGE is already that.
void speak(Language language);

// At start, before GTK and the engine start: makes the messages locale one under which gettext
// honours LANGUAGE (the other categories, numbers and dates among them, stay as the environment
// sets them), and speaks the stored language. The engine's processes take both from the
// environment when they start.
void speak_stored_language_from_start(std::filesystem::path const& records);

// Speaks the stored language, which the page may have changed since (it stores the choice and
// reloads itself): called before each dialog.
void speak_stored_language(std::filesystem::path const& records);

}
