/*
 * Holds the layout of the property pages as constant tables and hands out pointers to them. The
 * page classes find their controls by the ids given here, so an id must agree between a table and
 * the code of its page. All five pages have the same size and font. Methods and Events get their
 * controls from one function, as one base class drives both.
 */
#include "ui/PageTemplates.h"

#include "ui/ResourceIds.h"

namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kAutoHScroll;
using gui::kBorder;
using gui::kGroup;
using gui::kHScroll;
using gui::kMultiLine;
using gui::kReport;
using gui::kShowSelAlways;
using gui::kSingleSel;
using gui::kTabStop;
using gui::kVScroll;
using gui::kWantReturn;

// Sideways scrolling lets a text grow longer than its box, which paths easily do.
constexpr unsigned kEditBox = kBorder | kTabStop | kAutoHScroll;

// The four numbers after a control's text are left, top, width and height. Labels sit 3 below the
// top of their box to centre the text: a box at 17 with height 14 and a label at 20 with height 8
// share the middle 24. Labels carry the id -1, as no code looks them up.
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
        {IDC_SERVER_NAME, ControlKind::Edit, "", 61, 17, 92, 14, kEditBox},
        {IDC_INCLUDE_PATH, ControlKind::Edit, "", 61, 42, 127, 14, kEditBox},
        {IDC_SOURCE_PATH, ControlKind::Edit, "", 61, 67, 127, 14, kEditBox},
        {IDC_BROWSE_INCLUDE, ControlKind::PushButton, "...", 199, 42, 26, 14, kTabStop},
        {IDC_BROWSE_SOURCE, ControlKind::PushButton, "...", 199, 67, 26, 14, kTabStop},
        {-1, ControlKind::Label, "Interface path:", 5, 96, 42, 8, 0},
        {IDC_INTERFACE_PATH, ControlKind::Edit, "", 61, 93, 127, 14, kEditBox},
        {IDC_BROWSE_INTERFACE, ControlKind::PushButton, "...", 199, 93, 26, 14, kTabStop},
    },
};

// kGroup on "One Time" but not on "Each Time" puts both radio buttons in one group, and the next
// kGroup, on the "Input:" label, ends it. Without that pairing, choosing one mode would not clear
// the other.
const DialogTemplate kBuffersPage{
    IDD_BUFFERS,
    "Buffers",
    231,
    135,
    "MS Sans Serif",
    8,
    {
        {IDC_ONE_TIME, ControlKind::AutoRadioButton, "One Time", 10, 19, 47, 10, kGroup},
        {IDC_EACH_TIME, ControlKind::AutoRadioButton, "Each Time", 63, 19, 49, 10, 0},
        {-1, ControlKind::GroupBox, "Allocation", 5, 7, 110, 27, 0},
        {-1, ControlKind::GroupBox, "Size", 5, 46, 119, 60, 0},
        {-1, ControlKind::Label, "Input:", 14, 57, 19, 8, kGroup},
        {-1, ControlKind::Label, "Output:", 14, 74, 24, 8, kGroup},
        {-1, ControlKind::Label, "Sink-Event:", 13, 91, 38, 8, kGroup},
        {IDC_INPUT_SIZE, ControlKind::Edit, "", 63, 55, 54, 12, kEditBox},
        {IDC_OUTPUT_SIZE, ControlKind::Edit, "", 63, 72, 54, 12, kEditBox},
        {IDC_SINK_EVENT_SIZE, ControlKind::Edit, "", 63, 89, 54, 12, kEditBox},
        {-1, ControlKind::Label, "PipeTimeOut:", 161, 9, 44, 8, kGroup},
        {IDC_PIPE_TIMEOUT, ControlKind::Edit, "", 156, 22, 54, 12, kEditBox},
    },
};

// Both pages use the same ids, which works because the handlers look controls up within their own
// page. The list ends at 5 + 174 = 179, left of the buttons at 188.
std::vector<ControlTemplate> InterfaceListControls(unsigned listSelection) {
    return {
        {IDC_ADD, ControlKind::PushButton, "Add", 188, 59, 35, 14, kTabStop},
        {IDC_DELETE, ControlKind::PushButton, "Delete", 188, 78, 35, 14, kTabStop},
        {IDC_UPDATE, ControlKind::PushButton, "Update", 188, 99, 35, 14, kTabStop},
        {-1, ControlKind::Label, "Name:", 5, 10, 22, 8, 0},
        {-1, ControlKind::Label, "Parameters:", 5, 25, 38, 8, 0},
        {IDC_ITEM_NAME, ControlKind::Edit, "", 50, 10, 150, 12, kEditBox},
        {IDC_ITEM_PARAMETERS, ControlKind::Edit, "", 50, 26, 150, 12, kEditBox},
        {IDC_ITEM_LIST, ControlKind::ListView, "List1", 5, 45, 174, 85,
         kReport | kBorder | kTabStop | listSelection},
    };
}

// One row at a time can be selected, and it stays highlighted while the user types in the Name or
// Parameters box.
const DialogTemplate kMethodsPage{
    IDD_METHODS,
    "Methods",
    231,
    135,
    "MS Sans Serif",
    8,
    InterfaceListControls(kSingleSel | kShowSelAlways),
};

// With no selection flags several rows can be selected; the handlers still act on the focused row
// alone.
const DialogTemplate kEventsPage{
    IDD_EVENTS, "Events", 231, 135, "MS Sans Serif", 8, InterfaceListControls(0),
};

// kWantReturn makes Enter start a new line in the text instead of going to the dialog.
const DialogTemplate kStructuresPage{
    IDD_STRUCTURES,
    "Structures",
    231,
    135,
    "MS Sans Serif",
    8,
    {
        {IDC_STRUCTURES, ControlKind::Edit, "", 6, 5, 220, 124,
         kMultiLine | kWantReturn | kBorder | kVScroll | kHScroll | kTabStop},
    },
};

}  // namespace

// The tables live as long as the program, so callers must not delete them. Two are filled by a
// function call at start-up, so static initialisers elsewhere must not read them. The order here
// does not set the order of the tabs; the sheet's AddPage calls do.
std::vector<const DialogTemplate*> PageTemplates() {
    return {&kGeneralPage, &kBuffersPage, &kMethodsPage, &kEventsPage, &kStructuresPage};
}
