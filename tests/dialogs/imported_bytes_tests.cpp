// The bytes of a file chosen for import, taken without a dialog: a complete
// text within the working text's limit fills the forty entry buffers; any
// other byte sequence is refused with nothing changed, and is never read
// past its end.
#include <advanced_definitions.h>
#include <definitions_exchange.h>
#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "definitions_test.h"

namespace {

using namespace definitions_test;

class Imported_Bytes : public Definitions_Test {
public:
    void SetUp() override {
        Definitions_Test::SetUp();
        // Each buffer is filled with '#' and ended with a zero byte so it holds a recognisable
        // string, and the snapshot lets buffers_unchanged detect any write.
        std::memset(g_paper_entry_buffers, '#', sizeof g_paper_entry_buffers);
        for (auto& buffer : g_paper_entry_buffers) buffer[paper_entry_buffer_size - 1] = 0;
        std::memcpy(m_before, g_paper_entry_buffers, sizeof m_before);
    }
    // Takes a copy of the bytes in a buffer of exactly their size.
    static bool take(const std::string& bytes) {
        // An empty text still gets one byte to allocate, but the span passed on has size 0.
        const auto exact = std::make_unique<char[]>(bytes.size() + (bytes.empty() ? 1 : 0));
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        // The span covers only the text's bytes, with no zero byte after them, so reading past the
        // end leaves the allocation.
        return take_imported_definitions({exact.get(), bytes.size()});
    }
    bool buffers_unchanged() const { return std::memcmp(m_before, g_paper_entry_buffers, sizeof m_before) == 0; }

private:
    char m_before[paper_entry_buffer_count][paper_entry_buffer_size];
};

TEST_F(Imported_Bytes, ACompleteTextFillsTheFortyEntryBuffers) {
    const std::vector<Values> entries = distinct_entries();
    ASSERT_TRUE(take(definitions_text(entries)));
    for (int n = 1; n <= 20; ++n) {
        // Entries interleave: entry n of Speed lands in buffer 2(n - 1) and entry n of Quality in
        // 2(n - 1) + 1, so entry 3 fills buffers 4 and 5.
        EXPECT_EQ(parse_values(g_paper_entry_buffers[2 * (n - 1)]), entries[n - 1]) << n;
        EXPECT_EQ(parse_values(g_paper_entry_buffers[2 * (n - 1) + 1]), entries[20 + n - 1]) << n;
    }
}

TEST_F(Imported_Bytes, EveryShorterPieceOfATextIsRefused) {
    const std::string text = definitions_text(distinct_entries());
    // Up to "</vanto" the root is not closed; every piece before that lacks it.
    const std::size_t complete = text.rfind("</vanto>") + 8;
    // Every length up to 63 is tried, then every 61st, which keeps the run short.
    for (std::size_t length = 0; length < complete; length += length < 64 ? 1 : 61) {
        ASSERT_FALSE(take(text.substr(0, length))) << length;
    }
    // The piece one byte short of the root's close tag is tried explicitly.
    EXPECT_FALSE(take(text.substr(0, complete - 1)));
    // None of the refused pieces wrote to a buffer.
    EXPECT_TRUE(buffers_unchanged());
    EXPECT_TRUE(take(text.substr(0, complete)));
}

struct Sized {
    std::size_t size;
    bool taken;
};

void PrintTo(const Sized& s, std::ostream* out) { *out << s.size << " bytes"; }

class Imported_Size : public Imported_Bytes, public ::testing::WithParamInterface<Sized> {};

TEST_P(Imported_Size, AboveTheWorkingTextLimitIsRefused) {
    std::string text = definitions_text(distinct_entries());
    // Padding only lengthens the text, so the generated text must not exceed the size.
    ASSERT_LE(text.size(), GetParam().size);
    text.append(GetParam().size - text.size(), ' ');
    EXPECT_EQ(take(text), GetParam().taken);
    // A taken text fills the buffers, and a refused one must leave them as they were.
    EXPECT_EQ(buffers_unchanged(), !GetParam().taken);
}

// 40959 is the largest size taken, matching the working text's limit.
INSTANTIATE_TEST_SUITE_P(Sizes, Imported_Size,
                         ::testing::Values(Sized{40958, true}, Sized{40959, true}, Sized{40960, false},
                                           Sized{40961, false}, Sized{1 << 20, false}));

struct Damage {
    const char* what;
    std::string (*make)(const std::string& valid);
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.what; }

class Damaged_Text : public Imported_Bytes, public ::testing::WithParamInterface<Damage> {};

// Each damage is applied to a valid text, and nothing may be written when the text is refused.
TEST_P(Damaged_Text, IsRefusedWithNothingChanged) {
    EXPECT_FALSE(take(GetParam().make(definitions_text(distinct_entries()))));
    EXPECT_TRUE(buffers_unchanged());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Damaged_Text,
    ::testing::Values(Damage{"a zero byte inside",
                             [](const std::string& t) { return t.substr(0, 500) + '\0' + t.substr(500); }},
                      Damage{"a zero byte at the end", [](const std::string& t) { return t + '\0'; }},
                      Damage{"a long element",
                             [](const std::string& t) {
                                 std::string s = t;
                                 // 200 extra digits make the first gamma element longer than the
                                 // element limit.
                                 return s.insert(s.find("</gamma>"), std::string(200, '1'));
                             }},
                      Damage{"a long entry",
                             [](const std::string& t) {
                                 std::string s = t;
                                 // 1100 blanks push entry 7 of Speed past the entry limit.
                                 return s.insert(s.find("</paper07>"), std::string(1100, ' '));
                             }},
                      Damage{"a long section",
                             [](const std::string& t) {
                                 std::string s = t;
                                 // 8200 blanks push the Speed section past its limit.
                                 return s.insert(s.find("</dpiSpeed>"), std::string(8200, ' '));
                             }},
                      Damage{"an entry without its close tag",
                             [](const std::string& t) {
                                 std::string s = t;
                                 // The ten characters erased are exactly "</paper20>", the first
                                 // one, which is in Speed.
                                 return s.erase(s.find("</paper20>"), 10);
                             }},
                      Damage{"a missing element",
                             [](const std::string& t) {
                                 std::string s = t;
                                 const std::size_t at = s.rfind("<pagedrying>");
                                 // 13 is the length of "</pagedrying>", so the last entry of
                                 // Quality loses its last element.
                                 return s.erase(at, s.find("</pagedrying>", at) + 13 - at);
                             }},
                      Damage{"no root", [](const std::string& t) { return t.substr(std::string("<vanto>\n").size()); }},
                      Damage{"only tags", [](const std::string&) { return std::string(40000, '<'); }},
                      Damage{"open tags without end", [](const std::string&) {
                                 // Repeated open tags with no close tags fill about 40000 bytes.
                                 std::string s = "<vanto><dpiSpeed><dpiQuality>";
                                 while (s.size() < 40000) s += "<paper01><gamma>";
                                 return s;
                             }}));

}  // namespace
