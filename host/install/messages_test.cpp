/*
 * Checks that the interface can translate what the installer says. One test looks up every listed
 * sentence in the table; the other provokes real failures of preview, apply and undo and matches
 * the finished texts, with their placeholders filled in, against the table's keys. The failures
 * share one project, one archive path and one data folder, so their order matters, above all for
 * the undo cases at the end.
 */
#include "install/install.h"
#include "install/messages.h"
#include "install/test_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace quillary;
using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;

namespace {

// The English keys of the installer's rows of the interface's host-message table.
std::vector<std::string> table_keys()
{
    // The path is fixed when the test is built. A file that cannot be opened makes the parser
    // throw, so the test fails instead of passing with no keys.
    std::ifstream file(QUILLARY_SOURCE_DIR "/ui/foundation/texts/hostMessages.json");
    auto table = nlohmann::json::parse(file);
    std::vector<std::string> keys;
    for (auto const& row : table)
        keys.push_back(row.at("en").get<std::string>());
    return keys;
}

// Turns a key into a pattern for the filled-in text: "Unsafe path in the ZIP: {path}" becomes
// "Unsafe path in the ZIP: (.+)".
std::regex pattern_of(std::string const& key)
{
    // Braces are left out on purpose of the second step, which still has to find the placeholders.
    // Escaping comes first, or it would also escape the "(.+)" put in their place.
    static std::regex const special(R"([.^$|()\[\]*+?\\])");
    auto escaped = std::regex_replace(key, special, R"(\$&)");
    return std::regex(std::regex_replace(escaped, std::regex(R"(\{\w+\})"), "(.+)"));
}

// A text that the interface can translate, or one that passes through untranslated by design
// (an operating-system or archive-reader error).
bool is_known(std::string const& text, std::vector<std::string> const& keys)
{
    for (auto const& key : keys) {
        if (text == key || std::regex_match(text, pattern_of(key)))
            return true;
    }
    static std::regex const passed_through(R"((.+ \(os error \d+\))|((invalid|unsupported) Zip archive: .+)|Invalid checksum|i/o error)");
    return std::regex_match(text, passed_through);
}

} // namespace

TEST(HostMessages, every_sentence_is_a_key_of_the_table)
{
    auto keys = table_keys();
    for (char const* sentence : messages::ALL)
        EXPECT_NE(std::find(keys.begin(), keys.end(), sentence), keys.end()) << sentence;
}

TEST(HostMessages, texts_of_real_failures_match_a_key_or_pattern)
{
    auto keys = table_keys();
    TempDir temp;
    auto project = temp.path() / "project";
    auto archive = temp.path() / "package.zip";
    auto data = temp.path() / "data";
    make_project(project, "flutter");
    std::vector<std::string> texts;
    // A call that succeeds adds nothing, which the count at the end brings to light.
    auto collect = [&](auto const& result) {
        if (result.is_error())
            texts.push_back(result.error().message);
    };
    auto preview_with = [&](std::vector<ZipEntry> const& entries) {
        write_file(archive, make_zip(entries));
        return preview_export(archive.string(), project.string());
    };
    auto request_with = [&](std::vector<ZipEntry> const& entries) {
        auto preview = preview_with(entries).value();
        return ApplyRequest { archive.string(), project.string(), preview.archive_sha256, preview.files };
    };

    collect(preview_with({ { .name = "../x" } }));
    // The upper 16 bits of the attributes hold the Unix mode, here that of a symbolic link.
    collect(preview_with({ { .name = "l", .data = "/", .method = STORED, .external_attributes = 0120777u << 16 } }));
    collect(preview_with({ { .name = "fastlane/screenshots/a/b.png", .recorded_size = 40'000'000 } }));
    collect(preview_with({ { .name = "readme" } }));
    collect(preview_with({ { .name = "e", .data = "x", .encrypted = true } }));
    // These three fail on the project path, before the archive is opened, so it does not matter
    // which ZIP the last case left behind.
    collect(preview_export(archive.string(), (temp.path() / "missing").string()));
    collect(preview_export(archive.string(), (project / "pubspec.yaml").string()));
    collect(preview_export(archive.string(), temp.path().string()));

    // The first entry makes `x` a file while the second needs it as a folder.
    collect(apply_export(data,
        request_with({ { .name = "fastlane/screenshots/a/x", .data = "1" }, { .name = "fastlane/screenshots/a/x/y.png", .data = "2" } })));
    // The store icon is mapped to the en-US images folder as icon.png, the very path that the
    // second entry names.
    collect(apply_export(data,
        request_with({ { .name = "Android/play-store-icon.png", .data = "1" },
            { .name = "fastlane/metadata/android/en-US/images/icon.png", .data = "2" } })));
    // The entry is recorded with 10 bytes, but its stream unpacks to 1,048,576.
    collect(apply_export(
        data, request_with({ { .name = "fastlane/screenshots/a/z.png", .data = "0123456789", .raw_stream = deflate_zeros(1 << 20) } })));
    auto changed = request_with({ { .name = "fastlane/screenshots/a/1.png", .data = "1" } });
    changed.archive_sha256 = "0";
    collect(apply_export(data, changed));

    // This apply must succeed, since the undo cases below need its record.
    ASSERT_FALSE(apply_export(data,
        request_with({ { .name = "fastlane/screenshots/a/1.png", .data = "1" }, { .name = "fastlane/screenshots/a/2.png", .data = "2" } }))
                     .is_error());
    // The refused undo leaves the record and the first file in place, so the next case can remove
    // that file and try again.
    write_file(project / "fastlane/screenshots/a/2.png", "edited");
    collect(undo_last_apply(data));
    fs::remove(project / "fastlane/screenshots/a/1.png");
    collect(undo_last_apply(data));
    write_file(data / "latest-sync.json", "{}");
    collect(undo_last_apply(data));
    fs::remove(data / "latest-sync.json");
    collect(undo_last_apply(data));

    // Eight previews, four applies and four undos, each of which must have failed.
    ASSERT_EQ(texts.size(), 16u);
    for (auto const& text : texts)
        EXPECT_TRUE(is_known(text, keys)) << text;
    // One missing letter has to be noticed, which shows that the patterns do not accept just
    // anything.
    EXPECT_FALSE(is_known("The ZIP has too many file.", keys));
}
