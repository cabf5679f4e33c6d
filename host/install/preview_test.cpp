/*
 * Exercises the read-only half of an install: recognising the project, mapping archive entry names
 * to targets, and listing what an apply would write. The first tests call detect_project_kind,
 * resolve_project_root, map_entry and check_entry_name directly on temporary folders. The later
 * ones use a fixture that writes a ZIP and runs preview_export on it, so the limits, the refusals
 * and their exact messages are checked end to end. Preview tests about one entry usually put a
 * valid screenshot beside it, since an archive without a fitting file is refused for that reason
 * alone.
 */
#include "install/install.h"
#include "install/messages.h"
#include "install/preview.h"
#include "install/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quillary;
using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;

namespace {

// Digest of zero bytes, expected for a target that exists but is empty. An absent target has no
// digest at all, so the two states stay distinct.
constexpr char EMPTY_SHA256[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// GoogleTest builds a new fixture for each test, so a project or archive left by one test is not
// seen by the next. Within a test both persist between calls.
class Preview : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are initialised from it, and members are
    // initialised in declaration order.
    TempDir temp;
    // Only a path at first; the folder appears when preview_of or the test itself makes it.
    fs::path project = temp.path() / "project";
    fs::path archive = temp.path() / "package.zip";

    // Writes the entries to the shared archive path and previews them against the project.
    Result<ApplyPreview> preview_of(std::vector<ZipEntry> const& entries, std::string const& kind = "flutter")
    {
        // The kind matters only when the project does not exist yet. A test that needs another
        // kind, or a clean tree, has to remove the folder before calling again.
        if (!fs::exists(project))
            make_project(project, kind);
        write_file(archive, make_zip(entries));
        return preview_export(archive.string(), project.string());
    }

    // Turns success into a fixed text, so one EXPECT_EQ covers both outcomes and a mismatch prints
    // the message that came instead.
    std::string error_of(std::vector<ZipEntry> const& entries, std::string const& kind = "flutter")
    {
        auto result = preview_of(entries, kind);
        return result.is_error() ? result.error().message : "(no error)";
    }
};

// Gives an entry whose target equals its own name and needs no marker file. The default content is
// three bytes long, which is the size the listing test expects for 02.png.
ZipEntry screenshot(std::string const& name, std::string data = "png")
{
    return ZipEntry { .name = "fastlane/screenshots/en-US/" + name, .data = std::move(data) };
}

} // namespace

TEST(ProjectKind, first_matching_marker_decides)
{
    // A null kind means that the folder must not be recognised.
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        char const* kind;
    };
    // Rows with two markers fix the precedence: a pubspec.yaml file wins over Assets.xcassets, and
    // src/main/AndroidManifest.xml wins over settings.gradle. The others fix the type and
    // spelling: pubspec.yaml must be a file, and an .xcodeproj must be a folder with the suffix in
    // lower case, though nothing need stand before it.
    std::vector<Case> cases {
        { { "pubspec.yaml" }, { "Assets.xcassets" }, "flutter" },
        { {}, { "pubspec.yaml", "Assets.xcassets" }, "xcode" },
        { {}, { "App.xcodeproj" }, "xcode" },
        { {}, { ".xcodeproj" }, "xcode" },
        { { "src/main/AndroidManifest.xml", "settings.gradle" }, {}, "android-app" },
        { { "app/src/main/AndroidManifest.xml" }, {}, "android-project" },
        { { "settings.gradle.kts" }, {}, "android-project" },
        { {}, { "App.XCODEPROJ" }, nullptr },
        { { "App.xcodeproj" }, {}, nullptr },
    };
    for (auto const& c : cases) {
        // A new folder for each row, otherwise markers from earlier rows would decide later ones.
        TempDir temp;
        for (auto const& file : c.files)
            write_file(temp.path() / file, "x");
        for (auto const& folder : c.folders)
            fs::create_directories(temp.path() / folder);
        auto kind = detect_project_kind(temp.path().string());
        if (c.kind)
            EXPECT_EQ(kind.value(), c.kind);
        else
            EXPECT_EQ(kind.error().message, messages::FOLDER_NOT_RECOGNISED);
    }
}

// Both links lead to the same real folder, so the results differ only by how the marker is found:
// the fixed name Assets.xcassets is followed through a link, while a name matched by its
// .xcodeproj suffix is not.
TEST(ProjectKind, links_count_for_markers_but_not_for_the_listing)
{
    TempDir temp;
    fs::create_directories(temp.path() / "real");
    fs::create_directories(temp.path() / "p1");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "p1" / "Assets.xcassets");
    EXPECT_EQ(detect_project_kind((temp.path() / "p1").string()).value(), "xcode");
    fs::create_directories(temp.path() / "p2");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "p2" / "App.xcodeproj");
    EXPECT_EQ(detect_project_kind((temp.path() / "p2").string()).error().message, messages::FOLDER_NOT_RECOGNISED);
}

TEST(ProjectRoot, must_be_an_existing_folder)
{
    TempDir temp;
    write_file(temp.path() / "file", "x");
    EXPECT_EQ(resolve_project_root((temp.path() / "file").string()).error().message, messages::SELECT_ROOT_FOLDER);
    // A missing path reports the system's error text, unlike an existing path that is not a
    // folder.
    EXPECT_EQ(resolve_project_root((temp.path() / "missing").string()).error().message, "No such file or directory (os error 2)");
    fs::create_directory_symlink(temp.path(), temp.path() / "link");
    // The expected value is canonical too, because the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(resolve_project_root((temp.path() / "link/.").string()).value(), fs::canonical(temp.path()).string());
}

TEST(EntryMapping, follows_the_table_for_each_kind)
{
    // A null target means that the entry is skipped.
    struct Case {
        char const* kind;
        char const* name;
        char const* target;
    };
    // Prefixes are case-sensitive, so "ios/" does not match where "iOS/" does. They also end at a
    // component boundary: "images" maps, "imagesx/a.png" does not. README fits only without an
    // extension, and the locale pt-BR fits while pt_BR does not.
    std::vector<Case> cases {
        { "xcode", "iOS/AppIcon.appiconset/Contents.json", "Assets.xcassets/AppIcon.appiconset/Contents.json" },
        { "flutter", "iOS/AppIcon.appiconset/icon-40.png", "ios/Runner/Assets.xcassets/AppIcon.appiconset/icon-40.png" },
        { "android-app", "iOS/AppIcon.appiconset/icon-40.png", nullptr },
        { "android-project", "iOS/AppIcon.appiconset/icon-40.png", nullptr },
        { "flutter", "ios/AppIcon.appiconset/icon-40.png", nullptr },
        { "flutter", "Android/res/mipmap-hdpi/ic_launcher.png", "android/app/src/main/res/mipmap-hdpi/ic_launcher.png" },
        { "android-app", "Android/res/mipmap-hdpi/ic_launcher.png", "src/main/res/mipmap-hdpi/ic_launcher.png" },
        { "android-project", "Android/res/mipmap-hdpi/ic_launcher.png", "app/src/main/res/mipmap-hdpi/ic_launcher.png" },
        { "xcode", "Android/res/mipmap-hdpi/ic_launcher.png", "app/src/main/res/mipmap-hdpi/ic_launcher.png" },
        { "xcode", "Android/play-store-icon.png", nullptr },
        { "android-app", "Android/play-store-icon.png", "fastlane/metadata/android/en-US/images/icon.png" },
        { "xcode", "fastlane/screenshots/pt-BR/iPhone 17 Pro Max-01.png", "fastlane/screenshots/pt-BR/iPhone 17 Pro Max-01.png" },
        { "xcode", "fastlane/screenshots/pt_BR/x.png", nullptr },
        { "xcode", "fastlane/screenshots/README", "fastlane/screenshots/README" },
        { "xcode", "fastlane/screenshots/README.md", nullptr },
        { "flutter", "fastlane/metadata/android/en-US/images/phoneScreenshots/01.png",
            "fastlane/metadata/android/en-US/images/phoneScreenshots/01.png" },
        { "flutter", "fastlane/metadata/android/en-US/images", "fastlane/metadata/android/en-US/images" },
        { "flutter", "fastlane/metadata/android/en-US/featureGraphic.png", nullptr },
        { "flutter", "fastlane/metadata/android/en-US", nullptr },
        { "flutter", "fastlane/metadata/android/en-US/imagesx/a.png", nullptr },
        { "flutter", "arte-promocional/en-US/banner-1024x500.png", nullptr },
    };
    TempDir temp;
    auto root = temp.path().string();
    // Without the module's manifest, launcher icons have nowhere to go in these two kinds.
    EXPECT_FALSE(map_entry("xcode", root, "Android/res/a/b.png").has_value());
    EXPECT_FALSE(map_entry("android-project", root, "Android/res/a/b.png").has_value());
    // From here on the same Android/res names map for xcode and android-project; the rows for
    // these two kinds below depend on this file.
    write_file(temp.path() / "app/src/main/AndroidManifest.xml", "x");
    for (auto const& c : cases) {
        auto target = map_entry(c.kind, root, c.name);
        if (c.target)
            EXPECT_EQ(target.value_or("(skipped)"), c.target) << c.kind << " " << c.name;
        else
            EXPECT_FALSE(target.has_value()) << c.kind << " " << c.name;
    }
    // A locale component may have up to 35 characters; 36 makes the entry skipped.
    std::string locale35(35, 'a'), locale36(36, 'a');
    EXPECT_TRUE(map_entry("xcode", root, "fastlane/screenshots/" + locale35 + "/x.png").has_value());
    EXPECT_FALSE(map_entry("xcode", root, "fastlane/screenshots/" + locale36 + "/x.png").has_value());
}

TEST(EntryName, refuses_unsafe_names)
{
    // One trailing slash is allowed, as folder entries carry it, and 240 characters is still
    // within the limit. The vector type is spelled out because a braced list mixing literals and a
    // std::string has no single deduced type.
    for (std::string good : std::vector<std::string> { "a/b", "a/", ".hidden/x", std::string(240, 'n') })
        EXPECT_TRUE(check_entry_name(good)) << good;
    // A lone "/" and the doubled slash in "a//" fail although a single trailing slash is accepted,
    // and ".." is refused even where a folder name precedes it.
    for (std::string bad : std::vector<std::string> {
             "", "/", "../x", "a/../../x", "/etc/x", "C:/x", "a\\b", "a//b", "a//", "./a", "../", std::string(241, 'n') })
        EXPECT_FALSE(check_entry_name(bad)) << bad;
}

TEST_F(Preview, lists_targets_with_their_current_state)
{
    // Made before the call so that files can be placed in it; preview_of then leaves it as it is.
    make_project(project, "flutter");
    write_file(project / "ios/Runner/Assets.xcassets/AppIcon.appiconset/icon-40.png", "");
    write_file(project / "fastlane/screenshots/en-US/01.png", "old");
    // Eight entries give five files and one skipped name: the two folder entries appear in neither
    // list. The last two have different names but the same target.
    auto preview = preview_of({
        { .name = "iOS/" },
        { .name = "iOS/AppIcon.appiconset/" },
        { .name = "iOS/AppIcon.appiconset/icon-40.png", .data = "icon" },
        { .name = "arte-promocional/en-US/banner-1024x500.png", .data = "banner", .method = STORED },
        screenshot("01.png", "new"),
        screenshot("02.png"),
        { .name = "Android/play-store-icon.png", .data = "store" },
        { .name = "fastlane/metadata/android/en-US/images/icon.png", .data = "again" },
    });
    // Stops the test here on failure, since value() is read next.
    ASSERT_FALSE(preview.is_error()) << preview.error().message;
    auto const& value = preview.value();
    EXPECT_EQ(value.project_kind, "flutter");
    EXPECT_EQ(value.archive_sha256, hash_bytes(read_file(archive)));
    EXPECT_EQ(value.skipped, std::vector<std::string> { "arte-promocional/en-US/banner-1024x500.png" });
    ASSERT_EQ(value.files.size(), 5u);
    // The size 4 is that of "icon" in the archive, while the digest describes the empty file now
    // in the project.
    EXPECT_EQ(value.files[0],
        (PreviewFile {
            "iOS/AppIcon.appiconset/icon-40.png", "ios/Runner/Assets.xcassets/AppIcon.appiconset/icon-40.png", 4, true, EMPTY_SHA256 }));
    EXPECT_EQ(value.files[1],
        (PreviewFile { "fastlane/screenshots/en-US/01.png", "fastlane/screenshots/en-US/01.png", 3, true, hash_bytes("old") }));
    EXPECT_EQ(
        value.files[2], (PreviewFile { "fastlane/screenshots/en-US/02.png", "fastlane/screenshots/en-US/02.png", 3, false, std::nullopt }));
    EXPECT_EQ(value.files[3].target, "fastlane/metadata/android/en-US/images/icon.png");
    // Two entries sharing a target are both listed, in archive order; only a repeated entry name
    // is refused.
    EXPECT_EQ(value.files[4].target, value.files[3].target);
    // A second run must give the same text, which also shows that the first one changed neither
    // the project nor the archive.
    auto again = preview_export(archive.string(), project.string());
    EXPECT_EQ(to_compact_text(to_json(again.value())), to_compact_text(to_json(value)));
}

TEST_F(Preview, entry_count_limit_counts_folders)
{
    std::vector<ZipEntry> entries { screenshot("a.png") };
    // Adds f1/ to f4095/ beside the screenshot, 4096 entries in all. Taking the number from the
    // current size keeps the names unique, as a repeated name would be refused for another reason.
    while (entries.size() < MAX_ENTRIES)
        entries.push_back({ .name = "f" + std::to_string(entries.size()) + "/", .method = STORED });
    EXPECT_EQ(error_of(entries), "(no error)");
    entries.push_back({ .name = "last/", .method = STORED });
    EXPECT_EQ(error_of(entries), messages::ZIP_TOO_MANY_FILES);
}

TEST_F(Preview, name_length_limit_holds_for_skipped_entries)
{
    // "skip" takes 4 of the 240 characters, so the filler has 236 and one more "x" gives 241.
    std::string at_limit(240 - 4, 'n');
    EXPECT_EQ(error_of({ screenshot("a.png"), { .name = "skip" + at_limit } }), "(no error)");
    EXPECT_EQ(error_of({ screenshot("a.png"), { .name = "skip" + at_limit + "x" } }), "Unsafe path in the ZIP: skip" + at_limit + "x");
}

TEST_F(Preview, size_limits_use_recorded_sizes_of_mapped_entries)
{
    // The entry holds no data and only claims a size, so the limits can be reached without large
    // archives. The sizes used here fit the 32-bit field.
    auto sized = [](std::string const& name, std::uint64_t size) {
        return ZipEntry { .name = name, .data = "", .recorded_size = static_cast<std::uint32_t>(size) };
    };
    // The per-file limit is inclusive, and the huge size of an unmapped entry counts towards
    // neither limit.
    EXPECT_EQ(error_of({ sized("fastlane/screenshots/en-US/a.png", MAX_ENTRY_SIZE), sized("other/huge.bin", 0xFFFFFFF0u) }), "(no error)");
    EXPECT_EQ(error_of({ sized("fastlane/screenshots/en-US/a.png", MAX_ENTRY_SIZE + 1) }),
        "File is larger than 32 MB: fastlane/screenshots/en-US/a.png");

    std::vector<ZipEntry> total;
    // 16 files of 33,554,432 bytes make exactly 536,870,912, the allowed total. The skipped entry
    // adds nothing, so a single further mapped byte goes over.
    for (int i = 0; i < 16; ++i)
        total.push_back(sized("fastlane/screenshots/en-US/" + std::to_string(i) + ".png", MAX_ENTRY_SIZE));
    total.push_back(sized("skipped/any.bin", MAX_ENTRY_SIZE));
    EXPECT_EQ(error_of(total), "(no error)");
    total.push_back(sized("fastlane/screenshots/en-US/last.png", 1));
    EXPECT_EQ(error_of(total), messages::ZIP_CONTENT_TOO_LARGE);
}

TEST_F(Preview, refuses_unsafe_and_unreadable_entries_anywhere)
{
    struct Case {
        ZipEntry entry;
        std::string message;
    };
    // These entries have no target, yet each one refuses the whole archive instead of being
    // skipped. For the link, the upper 16 bits of the attributes hold the Unix mode, where 0120000
    // is the symbolic link type.
    std::vector<Case> cases {
        { { .name = "../x" }, "Unsafe path in the ZIP: ../x" },
        { { .name = "a/../../x" }, "Unsafe path in the ZIP: a/../../x" },
        { { .name = "/etc/x" }, "Unsafe path in the ZIP: /etc/x" },
        { { .name = "C:/x" }, "Unsafe path in the ZIP: C:/x" },
        { { .name = "a\\b" }, "Unsafe path in the ZIP: a\\b" },
        { { .name = "a//b" }, "Unsafe path in the ZIP: a//b" },
        { { .name = "../", .method = STORED }, "Unsafe path in the ZIP: ../" },
        { { .name = "skipped/link", .data = "/etc/passwd", .method = STORED, .external_attributes = 0120777u << 16 },
            "The ZIP has a symbolic link: skipped/link" },
        { { .name = "skipped/secret", .data = "x", .method = STORED, .encrypted = true },
            "unsupported Zip archive: Password required to decrypt file" },
        { { .name = "skipped/old", .data = "BZh9", .method = BZIP2 }, "unsupported Zip archive: Compression method not supported" },
        { { .name = "xkipped/torn", .data = "x", .wrong_local_header = true }, "invalid Zip archive: Zip archive inconsistent" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(error_of({ screenshot("a.png"), c.entry }), c.message) << c.entry.name;
        // Lets the next case start from a newly made project.
        fs::remove_all(project);
    }
}

TEST_F(Preview, an_archive_naming_one_path_twice_is_refused_whole)
{
    EXPECT_EQ(error_of({ screenshot("a.png", "one"), screenshot("a.png", "two") }), "invalid Zip archive: File already exists");
}

TEST_F(Preview, windows_entries_never_count_as_links)
{
    // The attributes are those of the refused link above; only the system number differs, and with
    // 0 the upper bits are not read as a Unix mode.
    EXPECT_EQ(error_of({ screenshot("a.png"), { .name = "b", .made_by_system = 0, .external_attributes = 0120777u << 16 } }), "(no error)");
}

TEST_F(Preview, nothing_to_install_is_refused)
{
    EXPECT_EQ(error_of({}), messages::ZIP_NO_FITTING_FILES);
    EXPECT_EQ(error_of({ { .name = "iOS/", .method = STORED }, { .name = "readme.txt" } }), messages::ZIP_NO_FITTING_FILES);
    // Without this the flutter project of the calls above would stay, the icon would map, and the
    // android-app kind would be ignored.
    fs::remove_all(project);
    EXPECT_EQ(error_of({ { .name = "iOS/AppIcon.appiconset/icon-40.png" } }, "android-app"), messages::ZIP_NO_FITTING_FILES);
}

TEST_F(Preview, refuses_targets_it_cannot_read_safely)
{
    make_project(project, "flutter");
    // A folder stands where the file would go.
    fs::create_directories(project / "fastlane/screenshots/en-US/a.png");
    EXPECT_EQ(error_of({ screenshot("a.png") }), messages::TARGET_NOT_REGULAR_FILE);

    fs::remove_all(project / "fastlane");
    fs::create_directories(temp.path() / "elsewhere/en-US");
    write_file(temp.path() / "elsewhere/en-US/a.png", "outside");
    fs::create_directories(project / "fastlane");
    // The target can be reached through the link and is a regular file, but it lies outside the
    // project, so the linked parent folder must be refused.
    fs::create_directory_symlink(temp.path() / "elsewhere", project / "fastlane/screenshots");
    EXPECT_TRUE(error_of({ screenshot("a.png") }).starts_with("Intermediate folder is unsafe or missing: "));
}

TEST_F(Preview, archive_that_is_not_a_zip_or_a_pipe)
{
    make_project(project, "xcode");
    write_file(archive, "not a zip at all");
    EXPECT_EQ(preview_export(archive.string(), project.string()).error().message, "invalid Zip archive: Not a zip archive");
    auto pipe = temp.path() / "pipe.zip";
    // Nothing ever writes to the pipe, so an ordinary blocking open for reading would hang the
    // test. Only the presence of an error is checked, not its text.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_TRUE(preview_export(pipe.string(), project.string()).is_error());
    EXPECT_EQ(
        preview_export((temp.path() / "none.zip").string(), project.string()).error().message, "No such file or directory (os error 2)");
}

// Both inputs are bad here, an empty folder and a missing archive, so the message shows which
// check runs first.
TEST_F(Preview, unrecognised_folder_is_reported_before_the_archive)
{
    fs::create_directories(project);
    EXPECT_EQ(preview_export((temp.path() / "none.zip").string(), project.string()).error().message, messages::FOLDER_NOT_RECOGNISED);
}
