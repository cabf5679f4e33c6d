/*
 * Decides how a web view draws its frames from what the machine offers for GL. choose_compositing
 * hands the device folder and Mesa's environment value to gl_in_software_only, then either turns
 * hardware acceleration off or sets two engine features, found by their identifiers.
 */
#include "shell/compositing.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace quillary::shell {

bool gl_in_software_only(char const* dri_dir, char const* always_software)
{
    if (always_software) {
        std::string_view value = always_software;
        // A value such as "1" answers before the folder is read; unset, empty, "0" and "false"
        // leave the answer to the nodes.
        if (!value.empty() && value != "0" && value != "false")
            return true;
    }
    std::error_code error;
    // With the error code, a missing or unreadable folder ends the loop instead of throwing, which
    // counts as software.
    for (std::filesystem::directory_iterator node(dri_dir, error), end; !error && node != end; node.increment(error))
        if (node->path().filename().string().starts_with("renderD"))
            return false;
    return true;
}

namespace {

void composite_only_what_changed(WebKitSettings* settings)
{
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); i++) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        std::string_view name = webkit_feature_get_identifier(feature);
        // Rectangles far apart (a field and the slide it edits) would otherwise be joined into
        // the one rectangle around both.
        if (name == "UseDamagingInformationForCompositing")
            webkit_settings_set_feature_enabled(settings, feature, TRUE);
        else if (name == "UnifyDamagedRegions")
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
    // The features read above belong to this list, so it is released only after the loop.
    webkit_feature_list_unref(features);
}

}

void choose_compositing(WebKitWebView* view)
{
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    if (gl_in_software_only("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE")))
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    else
        composite_only_what_changed(settings);
}

}
