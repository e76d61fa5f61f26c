#pragma once
// Resources as data: dialog templates (controls with ids, kinds, texts and
// rectangles in dialog units), menus, strings, icons and the version record.
// The program hands its tables over when it starts (InstallResources); this
// layer builds windows from them and knows none of their ids.
#include <string>
#include <vector>

class QIcon;

namespace gui {

enum class ControlKind {
    PushButton,
    DefPushButton,
    AutoRadioButton,
    GroupBox,
    Label,
    Edit,
    ComboBox,
    ListView,
    Icon,
};

// Control settings, named after what they do.
enum ControlStyle : unsigned {
    kTabStop = 1u << 0,
    kGroup = 1u << 1,  // starts a control group
    kBorder = 1u << 2,
    kMultiLine = 1u << 3,
    kReadOnly = 1u << 4,
    kAutoHScroll = 1u << 5,
    kAutoVScroll = 1u << 6,
    kHScroll = 1u << 7,
    kVScroll = 1u << 8,
    kWantReturn = 1u << 9,
    kDropDown = 1u << 10,       // combo box with an editable field
    kSort = 1u << 11,           // sorted style; entries placed by index keep their place
    kReport = 1u << 12,         // list view in report view
    kSingleSel = 1u << 13,      // list view: one selected row at most
    kShowSelAlways = 1u << 14,  // list view: selection visible without the focus
};

struct ControlTemplate {
    int id;  // -1: no id of its own
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;  // dialog units
    unsigned style;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx, cy;  // dialog units
    const char* fontFace;
    int pointSize;
    std::vector<ControlTemplate> controls;
};

struct MenuItem {
    const char* text;
    int command;
};

struct MenuPopup {
    const char* text;
    std::vector<MenuItem> items;
};

struct MenuTemplate {
    int id;
    std::vector<MenuPopup> popups;
};

struct VersionInfo {
    const char* fileVersion;
    const char* productVersion;
    const char* fileDescription;
    const char* internalName;
    const char* originalFilename;
    const char* productName;
};

struct StringResource {
    int id;
    const char* text;
};

struct ResourceTable {
    std::vector<const DialogTemplate*> dialogs;
    std::vector<const MenuTemplate*> menus;
    std::vector<StringResource> strings;
    QIcon (*loadIcon)(int id);  // null: no icons
    int applicationIcon;        // the id every window of the program shows
    VersionInfo version;
};

// Installs the program's tables (null: none) and returns the previous ones.
const ResourceTable* InstallResources(const ResourceTable* table);

// Lookups in the installed tables. Null or empty when the id is unknown.
const DialogTemplate* FindDialog(int id);
const MenuTemplate* FindMenu(int id);
std::string LoadString(int id);
QIcon LoadIcon(int id);
QIcon ApplicationIcon();
const VersionInfo& Version();
// Every dialog template, for checks that walk them all.
std::vector<const DialogTemplate*> AllDialogs();

}  // namespace gui
