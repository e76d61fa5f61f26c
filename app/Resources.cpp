// The program's resources: dialog templates, menu, strings, icon and version.
#include <QIcon>

#include "app/Icon.h"
#include "app/Resource.h"
#include "platform/gui/Resources.h"

namespace gui {

namespace {

constexpr unsigned kEditBox = kBorder | kTabStop | kAutoHScroll;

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
        {1018, ControlKind::ComboBox, "", 25, 10, 204, 80,
         kDropDown | kSort | kAutoHScroll | kVScroll | kTabStop},
        {1006, ControlKind::Edit, "", 5, 28, 309, 183,
         kMultiLine | kReadOnly | kAutoVScroll | kAutoHScroll | kVScroll | kHScroll | kBorder |
             kTabStop},
        {1019, ControlKind::Label, "File:", 5, 11, 14, 8, kGroup},
        {3, ControlKind::PushButton, "Open", 236, 9, 34, 14, kTabStop},
    },
};

const DialogTemplate kGeneralPage{
    IDD_GENERAL,
    "General",
    231,
    135,
    "MS Sans Serif",
    8,
    {
        {-1, ControlKind::Label, "Server Name:", 5, 20, 44, 8, 0},
        {-1, ControlKind::Label, "Include path:", 5, 45, 42, 8, 0},
        {-1, ControlKind::Label, "Source path:", 5, 70, 42, 8, 0},
        {1000, ControlKind::Edit, "", 61, 17, 92, 14, kEditBox},
        {1001, ControlKind::Edit, "", 61, 42, 127, 14, kEditBox},
        {1002, ControlKind::Edit, "", 61, 67, 127, 14, kEditBox},
        {1003, ControlKind::PushButton, "...", 199, 42, 26, 14, kTabStop},
        {1004, ControlKind::PushButton, "...", 199, 67, 26, 14, kTabStop},
        {-1, ControlKind::Label, "Interface path:", 5, 96, 42, 8, 0},
        {1005, ControlKind::Edit, "", 61, 93, 127, 14, kEditBox},
        {1006, ControlKind::PushButton, "...", 199, 93, 26, 14, kTabStop},
    },
};

const DialogTemplate kBuffersPage{
    IDD_BUFFERS,
    "Buffers",
    231,
    135,
    "MS Sans Serif",
    8,
    {
        {1004, ControlKind::AutoRadioButton, "One Time", 10, 19, 47, 10, kGroup},
        {1005, ControlKind::AutoRadioButton, "Each Time", 63, 19, 49, 10, 0},
        {-1, ControlKind::GroupBox, "Allocation", 5, 7, 110, 27, 0},
        {-1, ControlKind::GroupBox, "Size", 5, 46, 119, 60, 0},
        {-1, ControlKind::Label, "Input:", 14, 57, 19, 8, kGroup},
        {-1, ControlKind::Label, "Output:", 14, 74, 24, 8, kGroup},
        {-1, ControlKind::Label, "Sink-Event:", 13, 91, 38, 8, kGroup},
        {1012, ControlKind::Edit, "", 63, 55, 54, 12, kEditBox},
        {1007, ControlKind::Edit, "", 63, 72, 54, 12, kEditBox},
        {1008, ControlKind::Edit, "", 63, 89, 54, 12, kEditBox},
        {-1, ControlKind::Label, "PipeTimeOut:", 161, 9, 44, 8, kGroup},
        {1009, ControlKind::Edit, "", 156, 22, 54, 12, kEditBox},
    },
};

std::vector<ControlTemplate> InterfaceListControls(unsigned listSelection) {
    return {
        {1013, ControlKind::PushButton, "Add", 188, 59, 35, 14, kTabStop},
        {1014, ControlKind::PushButton, "Delete", 188, 78, 35, 14, kTabStop},
        {1015, ControlKind::PushButton, "Update", 188, 99, 35, 14, kTabStop},
        {-1, ControlKind::Label, "Name:", 5, 10, 22, 8, 0},
        {-1, ControlKind::Label, "Parameters:", 5, 25, 38, 8, 0},
        {1016, ControlKind::Edit, "", 50, 10, 150, 12, kEditBox},
        {1017, ControlKind::Edit, "", 50, 26, 150, 12, kEditBox},
        {1011, ControlKind::ListView, "List1", 5, 45, 174, 85,
         kReport | kBorder | kTabStop | listSelection},
    };
}

const DialogTemplate kMethodsPage{
    IDD_METHODS,
    "Methods",
    231,
    135,
    "MS Sans Serif",
    8,
    InterfaceListControls(kSingleSel | kShowSelAlways),
};

const DialogTemplate kEventsPage{
    IDD_EVENTS, "Events", 231, 135, "MS Sans Serif", 8, InterfaceListControls(0),
};

const DialogTemplate kStructuresPage{
    IDD_STRUCTURES,
    "Structures",
    231,
    135,
    "MS Sans Serif",
    8,
    {
        {1006, ControlKind::Edit, "", 6, 5, 220, 124,
         kMultiLine | kWantReturn | kBorder | kVScroll | kHScroll | kTabStop},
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

}  // namespace

const DialogTemplate* FindDialog(int id) {
    for (const DialogTemplate* dialog : AllDialogs()) {
        if (dialog->id == id)
            return dialog;
    }
    return nullptr;
}

std::vector<const DialogTemplate*> AllDialogs() {
    return {&kAboutBox,    &kMainDialog, &kGeneralPage,   &kBuffersPage,
            &kMethodsPage, &kEventsPage, &kStructuresPage};
}

const MenuTemplate* FindMenu(int id) {
    return id == kMenu.id ? &kMenu : nullptr;
}

std::string LoadString(int id) {
    switch (id) {
        case IDS_ABOUTBOX:
            return "&About Morvalen...";
        case IDS_PROPSHT_CAPTION:
            return "Morvalen";
        default:
            return "";
    }
}

QIcon LoadIcon(int id) {
    QIcon icon;
    if (id == IDR_MAINFRAME) {
        icon.addPixmap(DrawAppIcon(16));
        icon.addPixmap(DrawAppIcon(32));
    }
    return icon;
}

const VersionInfo& Version() {
    return kVersion;
}

}  // namespace gui
