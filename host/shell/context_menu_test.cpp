/*
 * Checks keep_editing_items on real WebKit menus, without a web view or a window. menu_of builds a
 * menu from a list of actions and actions_of reads one back in the same notation, so a case is
 * simply the list offered and the list expected to remain.
 */
#include "shell/context_menu.h"

#include <gtest/gtest.h>
#include <vector>

using namespace quillary::shell;

namespace {

// A menu of stock items, NO_ACTION standing for a separator.
WebKitContextMenu* menu_of(std::vector<WebKitContextMenuAction> const& actions)
{
    // The caller owns the new menu and must unref it; the menu takes over the items appended to
    // it.
    auto* menu = webkit_context_menu_new();
    for (auto action : actions)
        webkit_context_menu_append(menu,
            action == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION ? webkit_context_menu_item_new_separator()
                                                           : webkit_context_menu_item_new_from_stock_action(action));
    return menu;
}

// Reads the menu in order and writes separators as NO_ACTION, the reverse of menu_of.
std::vector<WebKitContextMenuAction> actions_of(WebKitContextMenu* menu)
{
    std::vector<WebKitContextMenuAction> actions;
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
        actions.push_back(webkit_context_menu_item_is_separator(entry) ? WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION
                                                                       : webkit_context_menu_item_get_stock_action(entry));
    }
    return actions;
}

}

TEST(ContextMenu, keeps_the_editing_of_text_and_nothing_of_the_browser)
{
    constexpr auto SEPARATOR = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
    struct Case {
        char const* where;
        std::vector<WebKitContextMenuAction> offered;
        std::vector<WebKitContextMenuAction> kept;
    };
    // In the last case the separator after Go Back goes because no kept item precedes it, the two
    // after Copy shrink to one, the one after Reload goes because one is already waiting, and the
    // last goes because nothing follows it.
    std::vector<Case> cases {
        { "the page",
            { WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_STOP,
                WEBKIT_CONTEXT_MENU_ACTION_RELOAD },
            {} },
        { "a link",
            { WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, SEPARATOR,
                WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD },
            {} },
        { "a text field",
            { WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
                WEBKIT_CONTEXT_MENU_ACTION_DELETE, SEPARATOR, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, SEPARATOR,
                WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI },
            { WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
                WEBKIT_CONTEXT_MENU_ACTION_DELETE, SEPARATOR, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, SEPARATOR,
                WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI } },
        { "selected text beside navigation",
            { WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, SEPARATOR, WEBKIT_CONTEXT_MENU_ACTION_COPY, SEPARATOR, SEPARATOR,
                WEBKIT_CONTEXT_MENU_ACTION_RELOAD, SEPARATOR, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, SEPARATOR },
            { WEBKIT_CONTEXT_MENU_ACTION_COPY, SEPARATOR, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL } },
    };
    for (auto const& test : cases) {
        auto* menu = menu_of(test.offered);
        // The call edits the menu that the next check reads, so it has to come first. An empty
        // expected list also means that the answer must be false.
        EXPECT_EQ(keep_editing_items(menu), !test.kept.empty()) << test.where;
        EXPECT_EQ(actions_of(menu), test.kept) << test.where;
        g_object_unref(menu);
    }
}
