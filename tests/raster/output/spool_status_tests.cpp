// The spool-status window: the template of each kind of page, its bars and
// texts for one or several copies, each language's texts, a window that
// cannot be created, and pages of more rows than 16-bit bars can count.
#include <mfcdll1.h>
#include <win_control.h>

#include <string>
#include <vector>

#include "driver_test_environment.h"
#include "output/spool_status.h"

namespace {

// Dialog item ids of the two label texts, read through GetDlgItem on the current spool window.
constexpr int copies_text = 1041;
constexpr int page_text = 1042;

// What a test expects of one bar.
struct Bar {
    // Top edge of the bar in the window, the upper end of its range, and its current position.
    int y;
    std::int32_t high;
    std::int32_t position;
};

// SetUp makes a visible host window the active window, so a test can check that the spool window
// is owned by it. TearDown destroys the spool window first and the host second, then expects no
// window to be left.
class Spool_Status : public drivertest::Driver_Test {
protected:
    void SetUp() override {
        Driver_Test::SetUp();
        use_plugin();
        m_host_window =
            CreateWindowExW(0, u"Static", u"CAD Host", WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
        winctl::set_active_window(m_host_window);
    }
    void TearDown() override {
        destroy_spool_status();
        DestroyWindow(m_host_window);
        EXPECT_EQ(winctl::live_window_count(), 0u) << "windows left open";
        Driver_Test::TearDown();
    }

public:
    // Always opens from the resource module that the test environment returns.
    HWND open(UINT template_id, std::int32_t rows, std::int32_t copies) const {
        return open_spool_status(get_resource_module(), template_id, rows, copies);
    }

    HWND m_host_window = nullptr;
};

// Gives a fixed text for a handle that winctl does not know, so a comparison fails with a readable
// message.
std::u16string text_of(HWND window) {
    const auto info = winctl::window_info(window);
    return info.has_value() ? info->text : u"<no window>";
}

// Always reads from the global g_spool_window, whichever window a test opened.
std::u16string item_text(int id) { return text_of(GetDlgItem(g_spool_window, id)); }

// The bars of the window, top to bottom, as the test expects them.
std::vector<Bar> bars_of(HWND window) {
    std::vector<Bar> bars;
    // Only progress-bar children count as bars; they are kept in the order child_windows lists
    // them.
    for (const winctl::WindowInfo& child : winctl::child_windows(window)) {
        if (child.class_name == PROGRESS_CLASSW) {
            const winctl::ProgressState state = *winctl::progress_state(child.handle);
            bars.push_back({child.y, state.high, state.position});
        }
    }
    return bars;
}

// Needed for EXPECT_EQ on vectors of Bar; the operator<< below prints bars in failure messages.
bool operator==(const Bar& a, const Bar& b) { return a.y == b.y && a.high == b.high && a.position == b.position; }

std::ostream& operator<<(std::ostream& out, const Bar& bar) {
    return out << "{y " << bar.y << ", 0.." << bar.high << ", at " << bar.position << "}";
}

// The bitmaps the pictures of the window show, left to right; 0 for a bitmap
// the resource library lacks.
std::vector<std::uint32_t> pictures(HWND window) {
    std::vector<std::uint32_t> images;
    for (const winctl::WindowInfo& child : winctl::child_windows(window)) {
        // Only children showing an image count as pictures; an image id the library lacks is
        // recorded as 0.
        if (child.image_id != 0) {
            images.push_back(child.image_found ? child.image_id : 0);
        }
    }
    return images;
}

// ------------------------------------------------------------ opening the window

struct Page_Case {
    const char* name;
    bool nothing_drawn;
    bool plot_to_file;
    std::int32_t copies;
    UINT template_id;
    std::uint32_t picture;
    std::u16string title;
    std::u16string copies_label;
    std::u16string page_label;
    std::vector<Bar> bars;
};

TEST_F(Spool_Status, EachPageShowsItsTemplateBarsAndTexts) {
    // Every case opens a page of 300 rows. With one copy there is a single bar at y 25 with range
    // 0 to 300. With two or more copies there are two bars: a copies bar at y 25 (range 0 to 100,
    // starting at 1) and the rows bar moved down to y 75. The labels also shift, so "Current Page"
    // moves to the second text.
    const Page_Case cases[] = {
        {"one copy", false, false, 1, 112, 139, u"Print Spool Status", u"Current Page", u"", {{25, 300, 0}}},
        {"three copies",
         false,
         false,
         3,
         112,
         139,
         u"Print Spool Status (3 Copies)",
         u"Number of Copies",
         u"Current Page",
         {{25, 100, 1}, {75, 300, 0}}},
        {"one copy to a file", false, true, 1, 116, 140, u"Print Spool Status", u"Current Page", u"", {{25, 300, 0}}},
        {"nothing drawn, two copies",
         true,
         false,
         2,
         117,
         141,
         u"Print Spool Status (2 Copies)",
         u"Number of Copies",
         u"Current Page",
         {{25, 100, 1}, {75, 300, 0}}},
    };
    for (const Page_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UINT template_id = spool_status_template(c.nothing_drawn, c.plot_to_file);
        EXPECT_EQ(template_id, c.template_id);
        const HWND window = open(template_id, 300, c.copies);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(g_spool_window, window);
        EXPECT_EQ(g_bar_module, get_resource_module());

        const auto info = winctl::window_info(window);
        EXPECT_EQ(info->template_id, c.template_id);
        EXPECT_EQ(info->instance, get_resource_module());
        EXPECT_EQ(info->owner, m_host_window);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(pictures(window), std::vector<std::uint32_t>({138, c.picture}));  // the maker's logo first
        EXPECT_EQ(info->text, c.title);
        EXPECT_EQ(item_text(copies_text), c.copies_label);
        EXPECT_EQ(item_text(page_text), c.page_label);
        EXPECT_EQ(bars_of(window), c.bars);
        // The copies bar exists only for two or more copies.
        EXPECT_EQ(g_copies_bar != nullptr, c.copies >= 2);

        // With one copy g_copies_bar has no window info, so the checks are skipped for it.
        for (const HWND bar : {g_copies_bar, g_rows_bar}) {
            const auto bar_info = winctl::window_info(bar);
            if (bar_info.has_value()) {
                EXPECT_EQ(std::vector<int>({bar_info->x, bar_info->width, bar_info->height}),
                          std::vector<int>({15, 300, 20}));
                EXPECT_EQ(bar_info->style, WS_CHILD | WS_VISIBLE | WS_BORDER);
                EXPECT_EQ(bar_info->instance, get_resource_module());
                EXPECT_EQ(winctl::progress_state(bar)->step, 1);
            }
        }
        // Destroyed inside the loop so each case opens a fresh window and resets the globals.
        destroy_spool_status();
    }
}

TEST_F(Spool_Status, BarsStepRestartForCopiesAndTheWindowEndsBeforeItGoes) {
    // 130 rows and 3 copies; the copies bar starts at 1, so three steps bring it to 4.
    const HWND window = open(112, 130, 3);
    for (int row = 0; row < 130; ++row) {
        step_rows_bar();
    }
    for (int step = 0; step < 3; ++step) {
        step_copies_bar();
    }
    EXPECT_EQ(bars_of(window), std::vector<Bar>({{25, 100, 4}, {75, 130, 130}}));

    // A copy re-sent from the copy file counts chunks.
    restart_rows_bar(131);
    // The restart gives a new range of 131 and moves the position back to 0.
    EXPECT_EQ(bars_of(window), std::vector<Bar>({{25, 100, 4}, {75, 131, 0}}));
    step_rows_bar();
    EXPECT_EQ(winctl::progress_state(g_rows_bar)->position, 1);

    // Ending only hides the window; destroying it then removes both the window and its bars and
    // clears all three globals.
    end_spool_status();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));

    const HWND rows_bar = g_rows_bar;
    destroy_spool_status();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(rows_bar));
    EXPECT_EQ(g_spool_window, nullptr);
    EXPECT_EQ(g_rows_bar, nullptr);
    EXPECT_EQ(g_copies_bar, nullptr);
    destroy_spool_status();  // nothing left to destroy
}

// ------------------------------------------------------------ texts

// The window carries the texts it is given: this build's by default (every
// language's own texts are checked by the texts tests).
TEST_F(Spool_Status, LabelsCarryTheTextsOfTheBuild) {
    ASSERT_NE(open(112, 300, 3), nullptr);
    // With one copy the title has no count; "Current Page" moves into the copies text and the page
    // text is left empty.
    label_spool_status(3);
    EXPECT_EQ(text_of(g_spool_window), u"Print Spool Status (3 Copies)");
    label_spool_status(1);
    EXPECT_EQ(item_text(copies_text), u"Current Page");
    EXPECT_EQ(item_text(page_text), u"");

    // The title format's %d takes the copy count, so 12 appears in the title.
    const Spool_Status_Texts german{u"Druck-Spool-Status (%d Exemplare)", u"Aktuelle Seite"};
    label_spool_status(12, german);
    EXPECT_EQ(text_of(g_spool_window), u"Druck-Spool-Status (12 Exemplare)");
    label_spool_status(1, german);
    EXPECT_EQ(item_text(copies_text), u"Aktuelle Seite");
}

// ------------------------------------------------------------ failures and large pages

TEST_F(Spool_Status, PageGoesOnWhenTheWindowCannotBeCreated) {
    // An earlier page whose window was only ended, not destroyed.
    const HWND earlier = open(112, 300, 3);
    // Ended but not destroyed, so this window stays open while the next page is tried.
    end_spool_status();
    const std::vector<Bar> earlier_bars = bars_of(earlier);
    const std::size_t windows_made = winctl::windows().size();

    // Every call below must do nothing once creation fails: no new window may appear, and the
    // earlier window's bars and title must not change.
    winctl::set_create_dialog_fails(true);
    EXPECT_EQ(open(112, 500, 2), nullptr);
    EXPECT_EQ(g_spool_window, nullptr);
    EXPECT_EQ(g_rows_bar, nullptr);
    EXPECT_EQ(g_copies_bar, nullptr);
    step_rows_bar();
    step_copies_bar();
    restart_rows_bar(40);
    label_spool_status(2);
    end_spool_status();
    destroy_spool_status();

    EXPECT_EQ(winctl::windows().size(), windows_made);
    EXPECT_EQ(bars_of(earlier), earlier_bars);
    EXPECT_EQ(text_of(earlier), u"Print Spool Status (3 Copies)");
    EXPECT_TRUE(IsWindow(earlier));
    // Destroyed by hand, because the spool globals no longer refer to it and TearDown expects no
    // window to be left.
    DestroyWindow(earlier);
}

TEST_F(Spool_Status, RowsBarFillsForPagesOfAnyHeight) {
    // The heights 65536 and 70000 go beyond what a 16-bit range can hold. The test expects the
    // full row count from the range query and as the position after every row has been stepped.
    for (const std::int32_t rows : {1, 65535, 65536, 70000}) {
        SCOPED_TRACE(rows);
        ASSERT_NE(open(112, rows, 1), nullptr);
        EXPECT_EQ(SendMessageW(g_rows_bar, PBM_GETRANGE, FALSE, 0), rows);
        for (std::int32_t row = 0; row < rows; ++row) {
            step_rows_bar();
        }
        EXPECT_EQ(winctl::progress_state(g_rows_bar)->position, rows);

        // A range one above the page height, as for a re-sent copy, starts again at position 0.
        restart_rows_bar(rows + 1);
        EXPECT_EQ(SendMessageW(g_rows_bar, PBM_GETRANGE, FALSE, 0), rows + 1);
        EXPECT_EQ(SendMessageW(g_rows_bar, PBM_GETPOS, 0, 0), 0);
        destroy_spool_status();
    }
}

}  // namespace
