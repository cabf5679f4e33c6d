/*
 * Checks the glob built from an extension, first as text, then through a real GTK filter.
 */
#include "shell/dialogs.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

using namespace quillary::shell;

TEST(Dialogs, filters_match_extensions_in_any_letter_case)
{
    EXPECT_EQ(case_insensitive_pattern("jpg"), "*.[jJ][pP][gG]");
    // A digit has no case, so it stays unbracketed.
    EXPECT_EQ(case_insensitive_pattern("mp4"), "*.[mM][pP]4");
    GtkFileFilter* filter = gtk_file_filter_new();
    // Takes over the floating reference, so the final unref frees the filter.
    g_object_ref_sink(filter);
    gtk_file_filter_add_pattern(filter, case_insensitive_pattern("jpg").c_str());
    for (auto [name, matches] :
        { std::pair { "Shot.JPG", true }, { "shot.jpg", true }, { "shot.Jpg", true }, { "shot.jpeg", false }, { "shot.png", false } }) {
        GtkFileFilterInfo info {};
        // Pattern rules match on the display name, so only that field is filled.
        info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
        info.display_name = name;
        EXPECT_EQ(gtk_file_filter_filter(filter, &info) != FALSE, matches) << name;
    }
    g_object_unref(filter);
}
