#pragma once
// Resource and control identifiers of the sheet and its pages. Each page's
// control ids count within its own template only.

constexpr int IDS_PROPSHT_CAPTION = 102;

constexpr int IDD_GENERAL = 129;
constexpr int IDD_BUFFERS = 130;
constexpr int IDD_METHODS = 131;
constexpr int IDD_EVENTS = 132;
constexpr int IDD_STRUCTURES = 134;

constexpr unsigned ID_RUN = 40000;

// General page.
constexpr int IDC_SERVER_NAME = 1000;
constexpr int IDC_INCLUDE_PATH = 1001;
constexpr int IDC_SOURCE_PATH = 1002;
constexpr int IDC_BROWSE_INCLUDE = 1003;
constexpr int IDC_BROWSE_SOURCE = 1004;
constexpr int IDC_INTERFACE_PATH = 1005;
constexpr int IDC_BROWSE_INTERFACE = 1006;

// Buffers page.
constexpr int IDC_ONE_TIME = 1004;
constexpr int IDC_EACH_TIME = 1005;
constexpr int IDC_OUTPUT_SIZE = 1007;
constexpr int IDC_SINK_EVENT_SIZE = 1008;
constexpr int IDC_PIPE_TIMEOUT = 1009;
constexpr int IDC_INPUT_SIZE = 1012;

// Methods and Events pages.
constexpr int IDC_ITEM_LIST = 1011;
constexpr int IDC_ADD = 1013;
constexpr int IDC_DELETE = 1014;
constexpr int IDC_UPDATE = 1015;
constexpr int IDC_ITEM_NAME = 1016;
constexpr int IDC_ITEM_PARAMETERS = 1017;

// Structures page.
constexpr int IDC_STRUCTURES = 1006;
