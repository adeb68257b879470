// Print spooler services (winspool.drv): enumerating the local printers,
// opening a printer and reading its driver's information, with the platform's
// documented semantics. Wide strings are UTF-16 (WCHAR = char16_t).
#pragma once

#include "windows.h"

using LPHANDLE = HANDLE*;

#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124L
#endif
#ifndef ERROR_UNKNOWN_PRINTER_DRIVER
#define ERROR_UNKNOWN_PRINTER_DRIVER 1797L
#endif

// EnumPrintersW flags.
#define PRINTER_ENUM_DEFAULT 0x00000001u
#define PRINTER_ENUM_LOCAL 0x00000002u
#define PRINTER_ENUM_CONNECTIONS 0x00000004u
#define PRINTER_ENUM_NAME 0x00000008u
#define PRINTER_ENUM_SHARED 0x00000020u

// PRINTER_INFO_2W attributes.
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001u
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004u
#define PRINTER_ATTRIBUTE_SHARED 0x00000008u
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010u
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040u

// Access rights of OpenPrinterW.
#define PRINTER_ACCESS_ADMINISTER 0x00000004u
#define PRINTER_ACCESS_USE 0x00000008u

struct DEVMODEW;
using LPDEVMODEW = DEVMODEW*;
using PSECURITY_DESCRIPTOR = void*;

struct PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    LPDEVMODEW pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};
using PPRINTER_INFO_2W = PRINTER_INFO_2W*;
using LPPRINTER_INFO_2W = PRINTER_INFO_2W*;

struct DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;         // driver name
    LPWSTR pEnvironment;  // "Windows x64", "Windows NT x86"
    LPWSTR pDriverPath;   // full path of the driver file
    LPWSTR pDataFile;     // full path of the driver's data file
    LPWSTR pConfigFile;   // full path of the configuration library
};
using PDRIVER_INFO_2W = DRIVER_INFO_2W*;
using LPDRIVER_INFO_2W = DRIVER_INFO_2W*;

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    LPDEVMODEW pDevMode;
    DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;

extern "C" {
// Lists printers at the given level (2 is supported) into the caller's buffer:
// the records first, their strings packed behind them in the same buffer. With
// a buffer that is too small (or none) it answers FALSE, sets
// ERROR_INSUFFICIENT_BUFFER and writes the size needed to *needed; with no
// printer to list it answers TRUE with *needed and *returned 0.
BOOL WINAPI EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE printer_enum, DWORD buffer_size, LPDWORD needed,
                          LPDWORD returned);
// Opens a printer by name (names compare without regard to case). An unknown
// name answers FALSE with ERROR_INVALID_PRINTER_NAME and a null handle.
BOOL WINAPI OpenPrinterW(LPWSTR printer_name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults);
// Reads the printer's driver information at level 2, with the size protocol of
// EnumPrintersW. A null environment means the environment of the caller.
BOOL WINAPI GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE driver_info, DWORD buffer_size,
                              LPDWORD needed);
BOOL WINAPI ClosePrinter(HANDLE printer);
}
