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
    void TearDown() override {
        if (!m_linux_path.empty()) {
            std::remove(m_linux_path.c_str());
        }
        Host_Test::TearDown();
    }

    // Writes the text and answers the file's Windows path.
    std::u16string write_file(const std::string& text) {
        m_linux_path = "/tmp/host_property_test_" + std::to_string(getpid()) + ".drc";
        std::ofstream(m_linux_path, std::ios::binary) << text;
        std::u16string windows_path = u"Z:";
        for (const char c : m_linux_path) {
            windows_path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
        }
        return windows_path;
    }

    static std::u16string value_of(const PM_Object& file, const WCHAR* key) {
        const std::int32_t bytes = file.getPropertySize(key, PM_Object::whole_value);
        if (bytes < 0) {
            return u"<none>";
        }
        std::u16string value(static_cast<std::size_t>(bytes) / 2, u'?');
        EXPECT_TRUE(file.GetProperty(key, value.data(), bytes, PM_Object::whole_value));
        return value;
    }

    std::string m_linux_path;
};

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

    EXPECT_EQ(file.getPropertySize(u"\\DPIA_directory\\RMK42K62\\descriptor", -1), 2 * 18);
    EXPECT_EQ(value_of(file, u"\\DPIA_directory\\RMK42K62\\info"), u"\"Gro\u00DF\";\"Model \"\"B\"\"\"");
    EXPECT_EQ(value_of(file, u"\\DPIA_directory\\RMK42K62\\missing"), u"<none>");
    EXPECT_EQ(file.getPropertySize(u"\\DPIA_directory\\RMK42K62\\info", 2), -1);
}

TEST_F(Property_File_Test, APropertyIsCopiedNoFurtherThanTheBufferGiven) {
    PM_Object file(nullptr);
    file.load(write_file("\\A\\B = abc\n").c_str(), PM_Object::file_type_text, u"\\Root");
    char16_t buffer[4] = {u'-', u'-', u'-', u'-'};
    EXPECT_TRUE(file.GetProperty(u"\\Root\\A\\B", buffer, 4, -1));
    EXPECT_EQ(std::u16string(buffer, 4), u"ab--");
    EXPECT_FALSE(file.GetProperty(u"\\A\\B", buffer, 4, -1));  // placed under the root given
}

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

TEST_F(Property_File_Test, IteratorsAreNullForUnknownNodesKindsOrWhenSwitchedOff) {
    PM_Object file(nullptr);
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
        SCOPED_TRACE(c.value == nullptr ? std::string("null") : std::string(c.value, c.value + 3));
        HT_String first(u"-");
        HT_String second(u"-");
        EXPECT_EQ(extract_compound_str_ex(c.value, first, second), c.splits);
        EXPECT_EQ(first, c.splits ? c.first : u"-");
        EXPECT_EQ(second, c.splits ? c.second : u"-");
    }
}

}  // namespace
