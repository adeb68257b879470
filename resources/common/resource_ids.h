// Numbers of the driver's resources, shared by the resource scripts and the
// code that loads them.
#pragma once

#ifndef VS_VERSION_INFO
#define VS_VERSION_INFO 1
#endif
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Resource library: texts.
#define IDS_DESCRIPTION_FORMAT 2
#define IDS_ERROR_MEMORY_ALLOCATION 100
#define IDS_ERROR_NULL_POINTER 101
#define IDS_ERROR_DEVICE_INITIALIZATION 102
#define IDS_ERROR_DRIVER_INITIALIZATION 103
#define IDS_ERROR_ENGINE_LOAD 104
#define IDS_IMAGE_INVALID 108
#define IDS_WRITE_CONTEXT_FAILURE 109
#define IDS_PALETTE_INSTALL_FAILURE 115
#define IDS_INVALID_COLOR_SYSTEM 116

// Resource library: spool-status window.
#define IDD_SPOOL_STATUS 112
#define IDD_SPOOL_STATUS_FILE 116
#define IDD_SPOOL_STATUS_NOTHING_DRAWN 117
#define IDC_SPOOL_COPIES_TEXT 1041
#define IDC_SPOOL_PAGE_TEXT 1042
#define IDB_MAKER_LOGO 138
#define IDB_PRINTER_FEEDING_SHEET 139
#define IDB_FOLDER_STACK 140
#define IDB_WARNING_SIGN 141

// Plug-in: names of the colour lists.
#define IDS_COLOR_WHITE 3
#define IDS_COLOR_RED 4
#define IDS_COLOR_YELLOW 5
#define IDS_COLOR_GREEN 6
#define IDS_COLOR_CYAN 7
#define IDS_COLOR_BLUE 8
#define IDS_COLOR_MAGENTA 9
#define IDS_COLOR_BLACK 10
#define IDS_COLOR_OTHER 11
