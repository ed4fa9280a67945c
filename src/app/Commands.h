#pragma once

#include "book/EntryRecord.h"

#include <span>

namespace cardix {

class TMainWindow;

// When a command can be run: always, or only while a book is open (the window switches the
// second group as a whole when a book is opened or closed).
enum class CommandGroup { Always, Book };

// One command of the window: every menu item, toolbar button, popup item and key that runs it is
// built from this entry.
struct CommandDef {
    const char* name;          // the action's object name
    const char16_t* caption;   // the menu caption
    const char* shortcut;      // in QKeySequence's portable text; empty for none
    const char16_t* hint;      // shown in the hint panel and as tooltip
    void (TMainWindow::*handler)();
    CommandGroup group;
    // The item only shows its key: the edit boxes handle it themselves (copy, cut, paste), or an
    // earlier menu's item has it (Shift+Ctrl+1 to 3 show a view rather than mail or browse).
    bool keyShownOnly = false;
};

// A toolbar button: its own caption and hint, running a command of the table.
struct ToolButtonDef {
    const char* name;
    const char16_t* caption;
    const char16_t* hint;
    const char* command;
};

// What a menu holds, in order: a command, a separator, or a submenu the window fills itself.
enum class MenuItemKind { Command, Separator, Sorts, Reopen, SupportWeb, Import, Exports };
struct MenuItemDef {
    MenuItemKind kind;
    const char* command = "";
};
struct MenuDef {
    const char* name;
    const char16_t* caption;
    CommandGroup group;  // a Book menu is disabled and hidden while no book is open
    std::span<const MenuItemDef> items;
};

// A button beside a field of the entry views, running a command of the table.
struct ViewButtonDef {
    EntryField field;
    const char* command;
};

std::span<const CommandDef> Commands();
std::span<const ViewButtonDef> ViewButtons();
std::span<const ToolButtonDef> ToolButtons();
std::span<const MenuDef> Menus();
// The popup menu of the entry views.
std::span<const MenuItemDef> PopupItems();

}  // namespace cardix
