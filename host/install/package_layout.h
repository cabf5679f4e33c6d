#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillary::install {

// Where the files of a store package and of the icon package sit inside the archive. The table
// is the page's own (ui/foundation/packageLayout.json), built into the program, so that the
// names an export writes are the names the preview recognises.
struct PackageLayout {
    std::string app_store_screenshots;
    std::string google_play_metadata;
    std::string google_play_images;
    std::string ios_icons;
    std::string android_resources;
    std::string store_icon;
    std::size_t locale_max_length;
    std::string locale_characters;

    // A store language folder: 1 to `locale_max_length` of `locale_characters`.
    bool is_locale(std::string_view text) const;
};

PackageLayout const& package_layout();

} // namespace quillary::install
