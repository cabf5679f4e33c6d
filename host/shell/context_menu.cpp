/*
 * Strips a WebKit context menu in place down to its text editing items. keep_editing_items walks
 * the menu once, asks is_editing about each stock action and settles each separator by the items
 * kept around it.
 */
#include "shell/context_menu.h"

#include <vector>

namespace quillary::shell {

namespace {

// A list of what may stay: an action not named here, an application's custom item included, counts
// as not editing and is removed.
bool is_editing(WebKitContextMenuAction action)
{
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
        return true;
    default:
        return false;
    }
}

}

bool keep_editing_items(WebKitContextMenu* menu)
{
    // Removing an item changes the menu's own list, so the walk goes over a copy of the pointers.
    std::vector<WebKitContextMenuItem*> items;
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next)
        items.push_back(WEBKIT_CONTEXT_MENU_ITEM(item->data));

    // A separator stays when an editing item stands before it and another follows it.
    bool item_before = false;
    WebKitContextMenuItem* pending_separator = nullptr;
    for (auto* item : items) {
        if (webkit_context_menu_item_is_separator(item)) {
            // Copy, separator, separator, Reload, Select All: the first separator waits, the
            // second goes, and Select All confirms the first.
            if (item_before && !pending_separator)
                pending_separator = item;
            else
                webkit_context_menu_remove(menu, item);
            continue;
        }
        if (!is_editing(webkit_context_menu_item_get_stock_action(item))) {
            webkit_context_menu_remove(menu, item);
            continue;
        }
        pending_separator = nullptr;
        item_before = true;
    }
    // No editing item followed this one, so it would end the menu.
    if (pending_separator)
        webkit_context_menu_remove(menu, pending_separator);
    return webkit_context_menu_get_n_items(menu) > 0;
}

}
