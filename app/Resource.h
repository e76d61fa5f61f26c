/*
 * Numbers for dialogs, strings, menus and commands; a source file cannot include both this and
 * app/ResourceIds.h, which defines some of the same constants.
 */
#pragma once
// Resource and command identifiers.

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_MORVALEN_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDD_GENERAL = 129;
constexpr int IDD_BUFFERS = 130;
constexpr int IDD_METHODS = 131;
constexpr int IDD_EVENTS = 132;
constexpr int IDR_MENU = 133;
constexpr int IDD_STRUCTURES = 134;

// Numbers repeat across kinds: IDD_MORVALEN_DIALOG is also 102.
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDS_PROPSHT_CAPTION = 102;

constexpr unsigned ID_HELP_ABOUT = 32771;
constexpr unsigned ID_FILE_EXIT = 32776;
constexpr unsigned ID_FILE_NEW_VK = 32777;
constexpr unsigned ID_FILE_OPEN_VK = 32778;
constexpr unsigned ID_RUN = 40000;
