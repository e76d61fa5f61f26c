// The program's resources: dialog templates, menu, strings, icon and version.
#include "app/Resources.h"

#include <QIcon>

#include "app/Icon.h"
#include "app/ResourceIds.h"
#include "ui/PageTemplates.h"
#include "ui/ResourceIds.h"

namespace gui {

namespace {

// Holds the dialogs, menu, strings and version data as constants and gathers them into one
// gui::ResourceTable, which MorvalenResources builds on its first call and then hands out by
// reference. The table points at the two dialogs and the menu here and, after them, at the pages
// that PageTemplates lists, so a new dialog reaches the window layer only by being added to one of
// those lists.
const DialogTemplate kAboutBox{
    IDD_ABOUTBOX,
    "About Morvalen",
    231,
    55,
    "MS Sans Serif",
    8,
    {
        {-1, ControlKind::Icon, "128", 11, 17, 20, 20, 0},
        {-1, ControlKind::Label, "Morvalen Version 1.0", 40, 10, 119, 8, 0},
        {-1, ControlKind::Label, "Copyright (C) 2026", 40, 25, 119, 8, 0},
        {1, ControlKind::DefPushButton, "OK", 178, 7, 50, 14, kGroup | kTabStop},
    },
};

const DialogTemplate kMainDialog{
    IDD_MORVALEN_DIALOG,
    "Morvalen",
    320,
    232,
    "MS Sans Serif",
    8,
    {
        {2, ControlKind::PushButton, "Cancel", 281, 9, 34, 14, kTabStop},
        {IDC_FILE_LIST, ControlKind::ComboBox, "", 25, 10, 204, 80,
         kDropDown | kSort | kAutoHScroll | kVScroll | kTabStop},
        {IDC_VIEWER, ControlKind::Edit, "", 5, 28, 309, 183,
         kMultiLine | kReadOnly | kAutoVScroll | kAutoHScroll | kVScroll | kHScroll | kBorder |
             kTabStop},
        {IDC_FILE_LABEL, ControlKind::Label, "File:", 5, 11, 14, 8, kGroup},
        {IDC_OPEN_FILE, ControlKind::PushButton, "Open", 236, 9, 34, 14, kTabStop},
    },
};

const MenuTemplate kMenu{
    IDR_MENU,
    {
        {"&File",
         {
             {"&New", static_cast<int>(ID_FILE_NEW_VK)},
             {"&Open", static_cast<int>(ID_FILE_OPEN_VK)},
             {"E&xit", static_cast<int>(ID_FILE_EXIT)},
         }},
        {"&Help",
         {
             {"&About", static_cast<int>(ID_HELP_ABOUT)},
         }},
    },
};

const VersionInfo kVersion{
    "1.0.0.1",  "1.0.0.1",      "Morvalen MFC Application",
    "Morvalen", "Morvalen.EXE", "Morvalen Application",
};

// Gives one icon holding two renderings for IDR_MAINFRAME. Another id yields a null QIcon rather
// than an error.
QIcon LoadAppIcon(int id) {
    QIcon icon;
    if (id == IDR_MAINFRAME) {
        icon.addPixmap(DrawAppIcon(16));
        icon.addPixmap(DrawAppIcon(32));
    }
    return icon;
}

}  // namespace

}  // namespace gui

const gui::ResourceTable& MorvalenResources() {
    // Built on first use: the application object hands it over while static
    // objects are still being made.
    static const gui::ResourceTable table = [] {
        // Dialogs and menus are listed by address, so the constants above have to outlive the
        // table. LoadAppIcon is passed as a function instead of a finished icon because a QPixmap
        // needs the application object, which may not be complete yet.
        gui::ResourceTable resources{
            {&gui::kAboutBox, &gui::kMainDialog},
            {&gui::kMenu},
            {{IDS_ABOUTBOX, "&About Morvalen..."}, {IDS_PROPSHT_CAPTION, "Morvalen"}},
            gui::LoadAppIcon,
            IDR_MAINFRAME,
            gui::kVersion,
        };
        for (const gui::DialogTemplate* page : PageTemplates())
            resources.dialogs.push_back(page);
        return resources;
    }();
    return table;
}
