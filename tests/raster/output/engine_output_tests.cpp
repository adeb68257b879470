// Where the engine's stream goes: the output callback, the device's writes to
// the output channel, the copy file with its 64-bit chunk table and its
// reader, the plot path's parts and the texts of the engine's error codes.
#include <host_control.h>
#include <win_control.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "driver_test_environment.h"
#include "output/copy_file.h"
#include "output/engine_error_text.h"
#include "output/engine_output.h"
#include "output/plot_path.h"
#include "raster.h"

namespace {

// Ten different bytes, so a byte lost, repeated or misplaced shows in the comparisons.
const std::vector<std::uint8_t> sample{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

class Engine_Output : public drivertest::Driver_Test {
protected:
    void SetUp() override {
        Driver_Test::SetUp();
        std::filesystem::create_directories(sandbox.linux_path(u"C:\\Plots\\"));
    }
    void TearDown() override {
        // Ends any copy file and clears the global current device before the device is destroyed,
        // so no global is left pointing at it; after that, every file handle a test opened must be
        // closed.
        end_copy_file();
        g_current_device = nullptr;
        device.reset();
        EXPECT_EQ(winctl::open_file_count(), 0u);
        Driver_Test::TearDown();
    }

public:
    // A device whose output channel is started, with this fixture's plot
    // progress.
    RASTER_Driver& started_device() {
        device = std::make_unique<RASTER_Driver>();
        device->set_error_handler(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));
        device->m_plot_progress = &progress;
        // Starts output channel 0, so that writes reach the host's output job.
        device->m_plotter_io->start(0);
        return *device;
    }
    std::int32_t write_calls() const {
        std::int32_t writes = 0;
        // Counts only write operations among the host's recorded output calls.
        for (const hostctl::Output_Call& call : hostctl::output_calls()) {
            writes += call.operation == "write" ? 1 : 0;
        }
        return writes;
    }

    hostctl::Scripted_Plot_Progress progress;
    std::unique_ptr<RASTER_Driver> device;
};

// ------------------------------------------------------------ writes

TEST_F(Engine_Output, AShortWriteIsToldOnceAndLaterWritesAreDropped) {
    RASTER_Driver& d = started_device();
    // The host output takes 15 bytes in all: the first write of 10 fits and the second gets only
    // 5.
    hostctl::set_output_limit(15);
    EXPECT_EQ(d.write_output(sample.data(), 10), 0);
    EXPECT_EQ(progress.failure_reports(), 0);
    // A short write returns 1, sets m_output_failed and reports once to the plot progress. Later
    // writes return 0 without calling the host, so the job keeps 15 bytes.
    EXPECT_EQ(d.write_output(sample.data(), 10), 1);  // 5 of 10 bytes fit
    EXPECT_EQ(progress.failure_reports(), 1);
    EXPECT_EQ(d.m_output_failed, 1);
    EXPECT_EQ(d.write_output(sample.data(), 10), 0);
    EXPECT_EQ(progress.failure_reports(), 1);
    EXPECT_EQ(write_calls(), 2);
    EXPECT_EQ(hostctl::output_jobs().back().bytes.size(), 15u);
}

TEST_F(Engine_Output, TheCallbackFeedsTheCurrentDeviceAndTheCopyFile) {
    // No device, no copy file: the bytes go nowhere.
    EXPECT_EQ(engine_output_callback(0, sample.data(), 10), 1);
    RASTER_Driver& d = started_device();
    // A started device that is not current receives nothing.
    EXPECT_EQ(engine_output_callback(0, sample.data(), 10), 1);
    EXPECT_EQ(write_calls(), 0);

    d.set_current_device(&d);
    ASSERT_TRUE(start_copy_file(u"C:\\Plots\\vanto.cpy", 4));
    EXPECT_EQ(engine_output_callback(0, sample.data(), 4), 1);
    // step_copy_chunk closes the open chunk: chunk 0 keeps 4 bytes, and the next bytes start chunk
    // 1 at offset 4.
    step_copy_chunk();
    EXPECT_EQ(engine_output_callback(0, sample.data() + 4, 6), 1);
    // Null data and zero or negative lengths are ignored: they add neither chunk bytes nor output.
    EXPECT_EQ(engine_output_callback(0, nullptr, 6), 1);
    EXPECT_EQ(engine_output_callback(0, sample.data(), 0), 1);
    EXPECT_EQ(engine_output_callback(0, sample.data(), -3), 1);
    ASSERT_NE(g_copy_chunks, nullptr);
    // sizes has one entry per chunk, the open one included; largest is the biggest size, and
    // open_offset is where the open chunk starts in the file.
    EXPECT_EQ(g_copy_chunks->sizes, (std::vector<std::int64_t>{4, 6}));
    EXPECT_EQ(g_copy_chunks->largest, 6);
    EXPECT_EQ(g_copy_chunks->open_offset, 4);
    EXPECT_EQ(g_copy_chunks->open_chunk(), 1);
    // Every byte reached both the device's output job and the copy file.
    EXPECT_EQ(hostctl::output_jobs().back().bytes, sample);
    close_copy_file();
    Copy_File_Reader reader;
    // The second argument is the reader's buffer size; 10 is enough to read the whole file back at
    // once.
    ASSERT_TRUE(reader.open(u"C:\\Plots\\vanto.cpy", 10));
    const auto bytes = reader.read(10);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), sample);
}

// Each chunk keeps the XXH64 of its bytes however the engine handed them over;
// the open chunk's is that of its bytes so far.
TEST_F(Engine_Output, EachChunkKeepsTheCheckOfItsBytes) {
    ASSERT_TRUE(start_copy_file(u"C:\\Plots\\vanto.cpy", 4));
    // Chunk 0 arrives in pieces of 1 and 3 bytes, yet its check equals the XXH64 of all four
    // bytes.
    engine_output_callback(0, sample.data(), 1);
    engine_output_callback(0, sample.data() + 1, 3);
    step_copy_chunk();
    engine_output_callback(0, sample.data() + 4, 6);
    ASSERT_NE(g_copy_chunks, nullptr);
    // checks holds one value per closed chunk, while check(i) also answers for the open chunk from
    // its bytes so far.
    EXPECT_EQ(g_copy_chunks->checks, (std::vector<std::uint64_t>{0x542620E3A2A92ED1u}));  // 1 2 3 4
    EXPECT_EQ(g_copy_chunks->check(0), 0x542620E3A2A92ED1u);
    EXPECT_EQ(g_copy_chunks->check(1), 0xBAB60E4246C19703u);  // 5 to 10, still open
    // Three more bytes join chunk 1 before it closes, so its stored check covers nine bytes and
    // differs from the value read while it was open.
    engine_output_callback(0, sample.data(), 3);
    step_copy_chunk();
    EXPECT_EQ(g_copy_chunks->checks, (std::vector<std::uint64_t>{0x542620E3A2A92ED1u, 0x1A8907C9857A8774u}));
    EXPECT_EQ(g_copy_chunks->check(2), 0xEF46DB3751D8E999u);  // the new open chunk: no bytes
}

TEST_F(Engine_Output, AShortWriteToTheCopyFileStopsTheRecording) {
    ASSERT_TRUE(start_copy_file(u"C:\\Plots\\vanto.cpy", 4));
    // The copy file takes only 12 bytes: the first 10 fit, and the second write gets 2, which
    // marks the table lost and closes the handle.
    winctl::limit_file_writes(u"C:\\Plots\\vanto.cpy", 12);
    engine_output_callback(0, sample.data(), 10);
    EXPECT_FALSE(g_copy_chunks->lost);
    engine_output_callback(0, sample.data(), 10);
    EXPECT_TRUE(g_copy_chunks->lost);
    EXPECT_EQ(g_copy_file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(winctl::open_file_count(), 0u);
    // The lost table lives on until end_copy_file frees it.
    end_copy_file();
    EXPECT_EQ(g_copy_chunks, nullptr);
}

TEST_F(Engine_Output, ACopyFileThatCannotBeCreatedHoldsNothing) {
    // A folder that does not exist and an empty path both fail, leaving no handle and no table.
    EXPECT_FALSE(start_copy_file(u"C:\\Missing\\vanto.cpy", 4));
    EXPECT_FALSE(start_copy_file(u"", 4));
    EXPECT_EQ(g_copy_file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(g_copy_chunks, nullptr);
}

// ------------------------------------------------------------ 64-bit chunks

TEST_F(Engine_Output, ChunkOffsetsAndSizesGoBeyond32Bits) {
    Copy_Chunk_Table table;
    // Gives the table its open chunk, empty, for add to grow.
    table.sizes.push_back(0);
    constexpr std::int64_t big = std::numeric_limits<std::int32_t>::max();
    table.add(big);
    table.add(big);  // one chunk of 2^32 - 2 bytes
    table.step();
    table.add(big);
    table.step();
    // Two adds of 2^31 - 1 give chunk 0 4294967294 bytes, past the int32 range. The next step
    // opens chunk 2 at 4294967294 + 2147483647 = 6442450941, past 2^32.
    EXPECT_EQ(table.largest, 4294967294);
    EXPECT_EQ(table.open_offset, 6442450941);
    EXPECT_EQ(table.open_chunk(), 2);
}

TEST_F(Engine_Output, TheCopyReaderSeeksBeyond4GiB) {
    // A file whose only data, "tail", lies at 5 GiB.
    const HANDLE file =
        CreateFileW(u"C:\\Plots\\vanto.cpy", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER far{};
    far.QuadPart = 5368709120;  // 5 GiB
    LARGE_INTEGER at{};
    ASSERT_TRUE(SetFilePointerEx(file, far, &at, FILE_BEGIN));
    EXPECT_EQ(at.QuadPart, 5368709120);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "tail", 4, &written, nullptr));
    CloseHandle(file);

    Copy_File_Reader reader;
    ASSERT_TRUE(reader.open(u"C:\\Plots\\vanto.cpy", 8));
    // The seek needs a 64-bit offset: 5368709120 cut to 32 bits would land at 1 GiB.
    ASSERT_TRUE(reader.seek(5368709120));
    const auto tail = reader.read(4);
    ASSERT_TRUE(tail.has_value());
    EXPECT_EQ(std::string(tail->begin(), tail->end()), "tail");
    // Past the end, and more than the buffer holds: nothing to send.
    EXPECT_FALSE(reader.read(1).has_value());
    ASSERT_TRUE(reader.seek(0));
    // A read of 9 with a buffer of 8 fails even at offset 0, where the data exists.
    EXPECT_FALSE(reader.read(9).has_value());
    reader.close();
    std::filesystem::remove(sandbox.linux_path(u"C:\\Plots\\vanto.cpy"));
}

TEST_F(Engine_Output, AShortReadGivesNothing) {
    ASSERT_TRUE(start_copy_file(u"C:\\Plots\\vanto.cpy", 2));
    // Ten bytes go to the copy file; with reads then limited to 7, the first read of 4 gets all
    // its bytes and the second gets only 3.
    engine_output_callback(0, sample.data(), 10);
    end_copy_file();
    winctl::limit_file_reads(u"C:\\Plots\\vanto.cpy", 7);
    Copy_File_Reader reader;
    ASSERT_TRUE(reader.open(u"C:\\Plots\\vanto.cpy", 10));
    EXPECT_TRUE(reader.read(4).has_value());
    EXPECT_FALSE(reader.read(4).has_value());  // 3 of 4 bytes
}

// ------------------------------------------------------------ plot path

struct Path_Case {
    std::u16string path;
    std::u16string drive;
    std::u16string folder;
    std::u16string file_name;
    std::u16string copy_file;
};

TEST_F(Engine_Output, ThePlotPathSplitsIntoDriveFolderAndFileName) {
    // Drive is a leading letter and colon; folder runs through the last backslash or slash; file
    // name is the rest. The copy file path puts the fixed copy file name after drive and folder,
    // so a UNC path keeps its whole prefix as folder.
    const Path_Case cases[] = {
        {u"C:\\Plots\\", u"C:", u"\\Plots\\", u"", u"C:\\Plots\\vanto.cpy"},
        {u"C:\\Plots\\sheet.plt", u"C:", u"\\Plots\\", u"sheet.plt", u"C:\\Plots\\vanto.cpy"},
        {u"sheet.plt", u"", u"", u"sheet.plt", u"vanto.cpy"},
        {u"", u"", u"", u"", u"vanto.cpy"},
        {u"D:", u"D:", u"", u"", u"D:vanto.cpy"},
        {u"\\\\server\\share\\out\\", u"", u"\\\\server\\share\\out\\", u"", u"\\\\server\\share\\out\\vanto.cpy"},
        {u"C:/a/b", u"C:", u"/a/", u"b", u"C:/a/vanto.cpy"},
    };
    for (const Path_Case& c : cases) {
        const Plot_Path_Parts parts = split_plot_path(c.path);
        EXPECT_EQ(parts.drive, c.drive) << winctl::u8(c.path);
        EXPECT_EQ(parts.folder, c.folder) << winctl::u8(c.path);
        EXPECT_EQ(parts.file_name, c.file_name) << winctl::u8(c.path);
        EXPECT_EQ(copy_file_path(parts), c.copy_file) << winctl::u8(c.path);
    }
}

TEST_F(Engine_Output, APlotPathTooLongForWindowsNamesNoCopyFile) {
    // The fitting path is 3 + 32754 + 1 = 32758 characters, and the 9-character copy file name
    // brings it to 32767, the Windows path limit. One more a makes 32768, and copy_file_path then
    // returns an empty string.
    const std::u16string fits = u"C:\\" + std::u16string(32767 - 3 - 10, u'a') + u"\\";
    EXPECT_EQ(copy_file_path(split_plot_path(fits)).size(), 32767u);
    const std::u16string too_long = u"C:\\" + std::u16string(32767 - 3 - 9, u'a') + u"\\";
    EXPECT_TRUE(copy_file_path(split_plot_path(too_long)).empty());
    // A long file name part is kept whole.
    const std::u16string name(300, u'n');
    EXPECT_EQ(split_plot_path(u"C:\\Plots\\" + name).file_name, name);
}

// ------------------------------------------------------------ error texts

TEST_F(Engine_Output, EngineCodesHaveTheirTexts) {
    // Codes without a text of their own give "Other Error": -3 and -7 between listed codes, 0, a
    // positive code and int32 min.
    const std::pair<std::int32_t, std::u16string> cases[] = {
        {-2, u"API Call Procedure Violation"},
        {-4, u"Failed to write to memory."},
        {-5, u"Incorrect handle used."},
        {-10, u"An error has occurred. The cause cannot be identified."},
        {-15, u"Spooler Error"},
        {-7, u"Other Error"},
        {-3, u"Other Error"},
        {0, u"Other Error"},
        {5, u"Other Error"},
        {std::numeric_limits<std::int32_t>::min(), u"Other Error"},
    };
    for (const auto& [code, text] : cases) {
        // Starting with stale text shows that the text is replaced, not appended to.
        std::u16string have = u"stale";
        engine_error_text(code, have);
        EXPECT_EQ(have, text) << "code " << code;
    }
}

}  // namespace
