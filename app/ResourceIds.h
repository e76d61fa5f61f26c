#pragma once
// Resource and command identifiers of the application; the sheet's and the
// pages' own are in ui/ResourceIds.h.

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_MORVALEN_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_MENU = 133;

constexpr int IDS_ABOUTBOX = 101;

constexpr unsigned ID_HELP_ABOUT = 32771;
constexpr unsigned ID_FILE_EXIT = 32776;
constexpr unsigned ID_FILE_NEW_VK = 32777;
constexpr unsigned ID_FILE_OPEN_VK = 32778;

// Main window.
constexpr int IDC_OPEN_FILE = 3;
constexpr int IDC_VIEWER = 1006;
constexpr int IDC_FILE_LIST = 1018;
constexpr int IDC_FILE_LABEL = 1019;
