#include "shell/dialogs.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quillary::shell;
namespace fs = std::filesystem;

// Where the file dialogs start: the folder last used for the kind of file, else the user's
// Pictures (images) or Documents (packages and bundles) where they exist, else home; never
// the folder the program was started in.

TEST(DialogPlaces, the_kind_of_file_comes_from_the_endings_or_types)
{
    struct Case {
        bool directory;
        std::vector<std::string> endings;
        FileKind kind;
    };
    for (auto const& [directory, endings, kind] : std::vector<Case> {
             { false, { "png" }, FileKind::Image },
             { false, { "JPG" }, FileKind::Image },
             { false, { "image/*" }, FileKind::Image },
             { false, { ".svg", "image/svg+xml" }, FileKind::Image },
             { false, { "zip" }, FileKind::Package },
             { false, { "json" }, FileKind::Bundle },
             { false, { ".json", "application/json" }, FileKind::Bundle },
             { true, {}, FileKind::Folder },
             { true, { "zip" }, FileKind::Folder },
             { false, {}, FileKind::Other },
             { false, { "txt" }, FileKind::Other },
         }) {
        EXPECT_EQ(file_kind_of(directory, endings), kind) << (endings.empty() ? "" : endings.front());
    }
}

TEST(DialogPlaces, start_in_the_last_folder_else_pictures_or_documents_else_home)
{
    auto root = fs::temp_directory_path() / ("quillary-places-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto home = root / "home";
    fs::create_directories(home / "Pictures");
    fs::create_directories(root / "Bilder");
    fs::create_directories(root / "last");
    UserPlaces bare { home.string(), "", "" };

    EXPECT_EQ(start_folder(FileKind::Image, "", bare), (home / "Pictures").string());
    // No Documents folder: home, not the working folder.
    EXPECT_EQ(start_folder(FileKind::Package, "", bare), home.string());
    EXPECT_EQ(start_folder(FileKind::Bundle, (root / "gone").string(), bare), home.string());
    EXPECT_EQ(start_folder(FileKind::Folder, "", bare), home.string());
    EXPECT_EQ(start_folder(FileKind::Other, "", bare), home.string());
    EXPECT_NE(start_folder(FileKind::Other, "", bare), fs::current_path().string());

    fs::create_directories(home / "Documents");
    EXPECT_EQ(start_folder(FileKind::Package, "", bare), (home / "Documents").string());
    EXPECT_EQ(start_folder(FileKind::Bundle, "", bare), (home / "Documents").string());
    // The desktop's own name for Pictures comes first.
    EXPECT_EQ(start_folder(FileKind::Image, "", UserPlaces { home.string(), (root / "Bilder").string(), "" }), (root / "Bilder").string());
    EXPECT_EQ(start_folder(FileKind::Image, (root / "last").string(), bare), (root / "last").string());
    EXPECT_EQ(start_folder(FileKind::Folder, (root / "last").string(), bare), (root / "last").string());
    fs::remove_all(root);
}
