/*
 * Places the JSON layout table in the program's read-only data at build time and parses it on
 * first use, so no file has to be found at run time. Later calls share the same parsed object.
 */
#include "install/package_layout.h"

#include <nlohmann/json.hpp>

// The two labels mark the start and end of the bytes, which have no closing zero. `.previous`
// returns to the section in use before, so that the code that follows does not land in the
// read-only data.
__asm__(".section .rodata\n"
        ".global quillary_package_layout\n"
        "quillary_package_layout:\n"
        ".incbin \"" QUILLARY_PACKAGE_LAYOUT "\"\n"
        ".global quillary_package_layout_end\n"
        "quillary_package_layout_end:\n"
        ".previous\n");
extern "C" char const quillary_package_layout[];
extern "C" char const quillary_package_layout_end[];

namespace quillary::install {

bool PackageLayout::is_locale(std::string_view text) const
{
    // The empty text needs its own test, because the character search below finds nothing wrong
    // with it.
    if (text.empty() || text.size() > locale_max_length)
        return false;
    return text.find_first_not_of(locale_characters) == std::string_view::npos;
}

PackageLayout const& package_layout()
{
    static PackageLayout const layout = [] {
        auto table = nlohmann::json::parse(quillary_package_layout, quillary_package_layout_end);
        auto text = [&](char const* group, char const* key) { return table.at(group).at(key).get<std::string>(); };
        return PackageLayout {
            .app_store_screenshots = text("appStore", "screenshots"),
            .google_play_metadata = text("googlePlay", "metadata"),
            .google_play_images = text("googlePlay", "images"),
            .ios_icons = text("icons", "iosSet"),
            .android_resources = text("icons", "androidResources"),
            .store_icon = text("icons", "storeIcon"),
            .locale_max_length = table.at("locale").at("maxLength").get<std::size_t>(),
            .locale_characters = text("locale", "characters"),
        };
    }();
    return layout;
}

} // namespace quillary::install
