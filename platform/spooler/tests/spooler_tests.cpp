// The spooler stand-in: the two-call size protocol, the records and strings in
// the caller's buffer, printer handles and injected failures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "spooler_control.h"
#include "winspool.h"

namespace {

// Driver paths are kept in Windows form and come back unchanged.
const spoolctl::Printer plotter{u"Plotter", u"VANTO RMK42K62", u"USB001", u"C:\\Drivers\\3\\VNDRV.DLL",
                                u"C:\\Drivers\\3\\VNDATA.INI"};
const spoolctl::Printer office{u"Office", u"Office Laser", u"IP_printer.example", u"C:\\Drivers\\3\\OL.DLL",
                               u"C:\\Drivers\\3\\OL.INI"};

// Resetting in both SetUp and TearDown keeps the process-wide table from leaking into or out of a
// test.
class Spooler : public ::testing::Test {
protected:
    void SetUp() override { spoolctl::reset(); }
    void TearDown() override { spoolctl::reset(); }
};

// A null string becomes "(null)", so a missing field fails the comparison with a readable value
// instead of crashing.
std::u16string text(LPCWSTR s) { return s != nullptr ? std::u16string(s) : std::u16string(u"(null)"); }

TEST_F(Spooler, EnumeratesLocalPrintersInOrderWithTheSizeProtocol) {
    spoolctl::add_printer(plotter);
    spoolctl::add_printer(office);

    DWORD needed = 0;
    // 99 shows that a failing call zeroes returned.
    DWORD returned = 99;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(returned, 0u);
    // Strings sit behind the records, so more than two records' worth of bytes is needed.
    ASSERT_GT(needed, 2 * sizeof(PRINTER_INFO_2W));

    // A buffer one byte short still fails and reports the same size.
    std::unique_ptr<BYTE[]> small(new BYTE[needed - 1]);
    DWORD again = 0;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, small.get(), needed - 1, &again, &returned));
    EXPECT_EQ(again, needed);

    std::unique_ptr<BYTE[]> buffer(new BYTE[needed + 64]);
    // Fills the buffer with 0xEE and gives it 64 extra bytes beyond the size passed, so any write
    // past needed shows up in the loop at the end.
    std::memset(buffer.get(), 0xEE, needed + 64);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.get(), needed, &needed, &returned));
    ASSERT_EQ(returned, 2u);
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
    EXPECT_EQ(text(info[0].pPrinterName), u"Plotter");
    EXPECT_EQ(text(info[0].pDriverName), u"VANTO RMK42K62");
    EXPECT_EQ(text(info[0].pPortName), u"USB001");
    EXPECT_EQ(text(info[1].pPrinterName), u"Office");
    EXPECT_EQ(text(info[1].pPortName), u"IP_printer.example");
    EXPECT_EQ(info[0].Attributes & PRINTER_ATTRIBUTE_LOCAL, PRINTER_ATTRIBUTE_LOCAL);
    // Samples strings from both records. Each must lie between the end of the records and needed.
    for (LPCWSTR s : {info[0].pPrinterName, info[1].pDriverName, info[1].pDatatype}) {
        const auto* at = reinterpret_cast<const BYTE*>(s);
        EXPECT_TRUE(at >= buffer.get() + 2 * sizeof(PRINTER_INFO_2W) && at < buffer.get() + needed)
            << "strings lie inside the caller's buffer, behind the records";
    }
    for (DWORD i = needed; i < needed + 64; ++i) ASSERT_EQ(buffer[i], 0xEE) << "written past the size needed";
}

TEST_F(Spooler, EnumerationWithNothingToListSucceedsEmpty) {
    // Preset to 5 so the test can see the call zero them.
    DWORD needed = 5;
    DWORD returned = 5;
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(returned, 0u);

    spoolctl::add_printer(plotter);
    // Connections list nothing even with a printer installed.
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(returned, 0u);
    // Level 3 is refused with ERROR_INVALID_LEVEL, even though printers are installed.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 3, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(Spooler, OpensByNameWithoutRegardToCaseAndReadsTheDriverInformation) {
    spoolctl::add_printer(plotter);
    HANDLE handle = nullptr;
    // Upper case on purpose: the installed name is "Plotter".
    std::u16string name = u"PLOTTER";
    ASSERT_TRUE(OpenPrinterW(name.data(), &handle, nullptr));
    EXPECT_EQ(spoolctl::open_handles(), 1);

    DWORD needed = 0;
    // A probe with a null buffer always fails here and reports the size.
    EXPECT_FALSE(GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
    ASSERT_TRUE(GetPrinterDriverW(handle, nullptr, 2, buffer.get(), needed, &needed));
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.get());
    EXPECT_EQ(driver->cVersion, 3u);
    EXPECT_EQ(text(driver->pName), u"VANTO RMK42K62");
    EXPECT_EQ(text(driver->pDriverPath), u"C:\\Drivers\\3\\VNDRV.DLL");
    EXPECT_EQ(text(driver->pDataFile), u"C:\\Drivers\\3\\VNDATA.INI");
#if RASTER_IS_X86
    EXPECT_EQ(text(driver->pEnvironment), u"Windows NT x86");
#else
    EXPECT_EQ(text(driver->pEnvironment), u"Windows x64");
#endif

    EXPECT_TRUE(ClosePrinter(handle));
    EXPECT_EQ(spoolctl::open_handles(), 0);
    // Handle values are never reused, so a closed handle stays invalid.
    EXPECT_FALSE(ClosePrinter(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Driver information cannot be read through a closed handle.
    EXPECT_FALSE(GetPrinterDriverW(handle, nullptr, 2, buffer.get(), needed, &needed));
}

TEST_F(Spooler, UnknownNamesAndInjectedFailuresAreRefused) {
    spoolctl::add_printer(plotter);
    // Non-null at first, so the test proves that a failed open clears it.
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    std::u16string unknown = u"Plotter 2";
    EXPECT_FALSE(OpenPrinterW(unknown.data(), &handle, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(handle, nullptr);

    std::u16string name = u"Plotter";
    spoolctl::fail_call(spoolctl::Call::open_printer, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(OpenPrinterW(name.data(), &handle, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Error 0 removes the switch, so the same open now succeeds.
    spoolctl::fail_call(spoolctl::Call::open_printer, 0);
    ASSERT_TRUE(OpenPrinterW(name.data(), &handle, nullptr));

    // Any nonzero code is handed back unchanged as the last error.
    spoolctl::fail_call(spoolctl::Call::get_printer_driver, 1722);
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), 1722u);
    spoolctl::fail_call(spoolctl::Call::enum_printers, 1722);
    DWORD returned = 0;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), 1722u);
    // Injected failures of other calls do not stop ClosePrinter. opens stays 1 because the failed
    // attempts are not counted.
    EXPECT_TRUE(ClosePrinter(handle));
    EXPECT_EQ(spoolctl::opens(), 1);
}

TEST_F(Spooler, APrinterOfTheSameNameIsReplacedInPlace) {
    spoolctl::add_printer(plotter);
    spoolctl::add_printer(office);
    spoolctl::Printer renamed_port = plotter;
    renamed_port.name = u"plotter";
    renamed_port.port_name = u"USB009";
    // Same name in a different case, so this replaces plotter at index 0 and Office stays second.
    spoolctl::add_printer(renamed_port);

    DWORD needed = 0;
    DWORD returned = 0;
    // Probe call: its FALSE result is ignored, but it still fills in needed.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.get(), needed, &needed, &returned));
    ASSERT_EQ(returned, 2u);
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
    EXPECT_EQ(text(info[0].pPortName), u"USB009");
    EXPECT_EQ(text(info[1].pPrinterName), u"Office");
}

}  // namespace
