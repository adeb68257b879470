// Property files and compound strings: nodes in file order, properties as
// UTF-16 values, the load, iterator and split failures.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host_test_fixture.h"

namespace {

// A property file in the Linux temporary folder, reached through drive Z:.
class Property_File_Test : public Host_Test {
protected:
    // The file is removed only if write_file ran, so a test that never wrote one deletes nothing.
    void TearDown() override {
        if (!m_linux_path.empty()) {
            std::remove(m_linux_path.c_str());
        }
        Host_Test::TearDown();
    }

    // Writes the text and answers the file's Windows path.
    std::u16string write_file(const std::string& text) {
        // The process id keeps test processes from sharing a file. Calling write_file again within
        // one test overwrites the same file.
        m_linux_path = "/tmp/host_property_test_" + std::to_string(getpid()) + ".drc";
        std::ofstream(m_linux_path, std::ios::binary) << text;
        // The path turns into Z: followed by the same path with each '/' replaced by '\'. Each
        // byte widens unchanged to char16_t, which fits this all-ASCII path.
        std::u16string windows_path = u"Z:";
        for (const char c : m_linux_path) {
            windows_path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
        }
        return windows_path;
    }

    static std::u16string value_of(const PM_Object& file, const WCHAR* key) {
        // The size is in bytes, or negative for a missing key. Two bytes make one UTF-16 unit, so
        // 36 bytes make 18 units.
        const std::int32_t bytes = file.getPropertySize(key, PM_Object::whole_value);
        if (bytes < 0) {
            return u"<none>";
        }
        // The '?' fill makes any unit that GetProperty leaves unwritten show up in the comparison.
        std::u16string value(static_cast<std::size_t>(bytes) / 2, u'?');
        EXPECT_TRUE(file.GetProperty(key, value.data(), bytes, PM_Object::whole_value));
        return value;
    }

    std::string m_linux_path;
};

// load must skip the leading UTF-8 byte order mark, the lines starting with ';' and '#', and the
// empty line, and it must accept both \n and \r\n. "node:3" reads back as a link node. The info
// value holds a two-byte UTF-8 character that reads back as one UTF-16 unit.
const char* const device_description =
    "\xEF\xBB\xBF; device description\n"
    "node \\DPIA_directory\\RMK42K62\r\n"
    "\\DPIA_directory\\RMK42K62\\descriptor = \"VANTO\";\"RMK42K62\"\n"
    "\\DPIA_directory\\RMK42K62\\info = \"Gro\xC3\x9F\";\"Model \"\"B\"\"\"\n"
    "\n"
    "# a second node, a link\n"
    "node:3 \\DPIA_directory\\Other\n";

TEST_F(Property_File_Test, NodesComeInFileOrderAndValuesAsUTF16) {
    PM_Object file(nullptr);
    file.load(write_file(device_description).c_str(), PM_Object::file_type_text, u"\\");

    const std::unique_ptr<PM_Iterator> nodes(file.newIterator(u"\\DPIA_directory", PM_Object::iterate_child_nodes));
    ASSERT_NE(nodes, nullptr);
    HT_String name;
    std::int32_t type = 0;
    ASSERT_TRUE(nodes->nextNode(name, type));
    EXPECT_EQ(name, u"RMK42K62");
    EXPECT_EQ(type, PM_Object::node_type_plain);
    ASSERT_TRUE(nodes->nextNode(name, type));
    EXPECT_EQ(name, u"Other");
    EXPECT_EQ(type, PM_Object::node_type_link);
    EXPECT_FALSE(nodes->nextNode(name, type));

    // The value keeps its quotes and is not split: "VANTO";"RMK42K62" is 7 + 1 + 10 = 18 units,
    // which is 36 bytes.
    EXPECT_EQ(file.getPropertySize(u"\\DPIA_directory\\RMK42K62\\descriptor", -1), 2 * 18);
    EXPECT_EQ(value_of(file, u"\\DPIA_directory\\RMK42K62\\info"), u"\"Gro\u00DF\";\"Model \"\"B\"\"\"");
    EXPECT_EQ(value_of(file, u"\\DPIA_directory\\RMK42K62\\missing"), u"<none>");
    // With 2 as the last argument, the size query answers -1 for this existing key.
    EXPECT_EQ(file.getPropertySize(u"\\DPIA_directory\\RMK42K62\\info", 2), -1);
}

// The length passed to GetProperty is in bytes. A length of 4 takes two units, "ab", and leaves
// the rest of the buffer untouched.
TEST_F(Property_File_Test, APropertyIsCopiedNoFurtherThanTheBufferGiven) {
    PM_Object file(nullptr);
    file.load(write_file("\\A\\B = abc\n").c_str(), PM_Object::file_type_text, u"\\Root");
    char16_t buffer[4] = {u'-', u'-', u'-', u'-'};
    EXPECT_TRUE(file.GetProperty(u"\\Root\\A\\B", buffer, 4, -1));
    EXPECT_EQ(std::u16string(buffer, 4), u"ab--");
    // Keys are placed under the root given to load, so a value loaded under \Root is found only as
    // \Root\A\B.
    EXPECT_FALSE(file.GetProperty(u"\\A\\B", buffer, 4, -1));  // placed under the root given
}

// load throws HT_Exception by pointer, and the catcher must delete it. The numbers are 902 for bad
// contents, 903 for an unknown file type, and 901 for the armed fault or a missing file. For a
// missing file, the what text is the path.
TEST_F(Property_File_Test, LoadFailuresAreThrownByPointer) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t file_type;
        bool armed;
        std::int32_t message;
    };
    const Case cases[] = {
        {"malformed line", "node \\A\nnot a property\n", PM_Object::file_type_text, false, 902},
        {"bad UTF-8", "\\A\\B = \xC3\n", PM_Object::file_type_text, false, 902},
        {"other file type", "\\A\\B = x\n", 4, false, 903},
        {"armed fault", "\\A\\B = x\n", PM_Object::file_type_text, true, 901},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset clears the fault armed in the previous case, so only the armed case fails with
        // 901.
        hostctl::reset();
        if (c.armed) {
            hostctl::fail("PM_Object::load");
        }
        PM_Object file(nullptr);
        try {
            file.load(write_file(c.text).c_str(), c.file_type, u"\\");
            ADD_FAILURE() << "nothing thrown";
        } catch (HT_Exception* error) {
            EXPECT_EQ(error->get_message_number(), c.message);
            delete error;
        }
    }
    hostctl::reset();
    PM_Object file(nullptr);
    try {
        file.load(u"Z:\\no\\such\\file.drc", PM_Object::file_type_text, u"\\");
        ADD_FAILURE() << "a missing file loaded";
    } catch (HT_Exception* error) {
        EXPECT_EQ(error->get_message_number(), 901);
        EXPECT_EQ(std::u16string(error->get_what()), u"Z:\\no\\such\\file.drc");
        delete error;
    }
}

// An iterator is made only for a known node and kind 1. An unknown path, kind 2 or the armed fault
// each answer null.
TEST_F(Property_File_Test, IteratorsAreNullForUnknownNodesKindsOrWhenSwitchedOff) {
    PM_Object file(nullptr);
    // The trailing backslash leaves an empty last part, which comes back as a node with an empty
    // name written over "unchanged".
    file.load(write_file("node \\DPIA_directory\\\n").c_str(), PM_Object::file_type_text, u"\\");
    std::unique_ptr<PM_Iterator> nodes(file.newIterator(u"\\DPIA_directory", 1));
    ASSERT_NE(nodes, nullptr);
    HT_String name(u"unchanged");
    std::int32_t type = 0;
    ASSERT_TRUE(nodes->nextNode(name, type));
    EXPECT_TRUE(name.empty());  // a node without a name

    EXPECT_EQ(file.newIterator(u"\\Elsewhere", 1), nullptr);
    EXPECT_EQ(file.newIterator(u"\\DPIA_directory", 2), nullptr);
    hostctl::fail("PM_Object::newIterator");
    EXPECT_EQ(file.newIterator(u"\\DPIA_directory", 1), nullptr);
}

// The line at which a load fails, or 0 when it loads.
std::int32_t failing_line(PM_Object& file, const std::u16string& path) {
    try {
        file.load(path.c_str(), PM_Object::file_type_text, u"\\");
    } catch (HT_Exception* error) {
        const std::u16string what = error->get_what();
        const std::int32_t number = error->get_message_number();
        delete error;
        EXPECT_EQ(number, 902);
        EXPECT_EQ(what.substr(0, 5), u"line ");
        // Parses the number after "line ", or answers -1 when the text has nothing after it.
        return what.size() > 5 ? std::stoi(std::string(what.begin() + 5, what.end())) : -1;
    }
    return 0;
}

// Counts the children of path by running an iterator to its end. The answer is -1 when no iterator
// is made.
std::int32_t child_count(const PM_Object& file, const WCHAR* path) {
    const std::unique_ptr<PM_Iterator> nodes(file.newIterator(path, PM_Object::iterate_child_nodes));
    if (nodes == nullptr) {
        return -1;
    }
    HT_String name;
    std::int32_t type = 0;
    std::int32_t count = 0;
    while (nodes->nextNode(name, type)) {
        ++count;
    }
    return count;
}

// A path of many parts is refused at its line before anything of it is kept,
// however many such lines follow.
TEST_F(Property_File_Test, DeepPathsAreRefused) {
    // Each of the 60 lines has over 8000 parts. The first line already fails, so the expected line
    // is 1.
    std::string deep;
    for (int line = 0; line < 60; ++line) {
        deep += "node \\" + std::to_string(line) + std::string(7999, '\\') + "\n";
    }
    struct Case {
        const char* name;
        std::string text;
        std::int32_t line;
    };
    const Case cases[] = {
        {"60 lines of 8000 parts", deep, 1},
        {"node of 64 parts", "node " + std::string(64, '\\') + "\n", 0},
        {"node of 65 parts",
         "node \\A\n"
         "node " +
             std::string(65, '\\') + "\n",
         2},
        {"property of 64 parts", std::string(63, '\\') + "\\p = 1\n", 0},
        {"property of 65 parts", "\\A = 1\n" + std::string(64, '\\') + "\\p = 1\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PM_Object file(nullptr);
        EXPECT_EQ(failing_line(file, write_file(c.text)), c.line);
    }
}

TEST_F(Property_File_Test, NodesAndPropertiesAreCountedAcrossLoads) {
    std::string nodes;
    std::string properties;
    for (int i = 0; i < 65536; ++i) {
        nodes += "node \\N" + std::to_string(i) + "\n";
        properties += "\\P" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    {
        PM_Object file(nullptr);
        EXPECT_EQ(failing_line(file, write_file(nodes)), 0);
        EXPECT_EQ(child_count(file, u"\\"), 65536);
        // \N7\A would add node A under N7, one node past the count.
        EXPECT_EQ(failing_line(file, write_file("node \\N7\\A\n")), 1);  // one node more
        // A link line for the existing N7 adds no node, so it loads and N7 still has no children.
        EXPECT_EQ(failing_line(file, write_file("node:3 \\N7\n")), 0);   // none more
        EXPECT_EQ(child_count(file, u"\\N7"), 0);
        EXPECT_EQ(child_count(file, u"\\"), 65536);
    }
    {
        PM_Object file(nullptr);
        EXPECT_EQ(failing_line(file, write_file(properties)), 0);
        EXPECT_EQ(failing_line(file, write_file("\\P9 = again\n\\Q = 1\n")), 2);
        // P9 still holds "9", one unit or 2 bytes. After the next load it holds "again", 5 units
        // or 10 bytes.
        EXPECT_EQ(file.getPropertySize(u"\\P9", -1), 2);  // the failed load changed nothing
        EXPECT_EQ(failing_line(file, write_file("\\P9 = again\n")), 0);
        EXPECT_EQ(file.getPropertySize(u"\\P9", -1), 10);
    }
}

// A value splits only when it is exactly two double-quoted parts joined by ';'. Spaces may
// surround the parts, "" stands for a quote inside a part, and a ';' inside quotes belongs to the
// part. Anything else, including null, answers false and leaves both outputs unchanged.
TEST(Compound_String_Test, SplitsTwoQuotedPartsOrRefuses) {
    struct Case {
        const char16_t* value;
        bool splits;
        const char16_t* first;
        const char16_t* second;
    };
    const Case cases[] = {
        {u"\"VANTO\";\"RMK42K62\"", true, u"VANTO", u"RMK42K62"},
        {u"  \"A\" ; \"B\"  ", true, u"A", u"B"},
        {u"\"\";\"\"", true, u"", u""},
        {u"\"say \"\"hi\"\"\";\"x;y\"", true, u"say \"hi\"", u"x;y"},
        {u"VANTO;RMK42K62", false, nullptr, nullptr},
        {u"\"A\"", false, nullptr, nullptr},
        {u"\"A\";\"B\";\"C\"", false, nullptr, nullptr},
        {u"\"A\";\"B", false, nullptr, nullptr},
        {nullptr, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The trace shows the first three units, or "null"; every non-null case value has at least
        // three units.
        SCOPED_TRACE(c.value == nullptr ? std::string("null") : std::string(c.value, c.value + 3));
        HT_String first(u"-");
        HT_String second(u"-");
        EXPECT_EQ(extract_compound_str_ex(c.value, first, second), c.splits);
        EXPECT_EQ(first, c.splits ? c.first : u"-");
        EXPECT_EQ(second, c.splits ? c.second : u"-");
    }
}

}  // namespace
