// Every dialog template of one language build (the plug-in's own and its
// resource library's), created as windows and laid out the way they are
// painted: each text, the template's and those the driver writes into the
// controls at run time, fits its control with the font and margins it is
// drawn with (so does every name a list without an owner shows); every
// control lies inside the dialog; no two controls overlap that do not
// overlap in the English build, and a group box holds what it holds in
// English. Built once per language, with that language's resource modules
// and driver texts; the English resource modules are the reference.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "editor_texts.h"
#include "output/engine_records.h"
#include "output/spool_status.h"
#include "win_control.h"
#include "win_display.h"
#include "win_resource_format.h"

namespace {

// The number of the row labels of the Paper Config dialog in the plug-in's
// string table, and the controls the driver writes texts into.
constexpr UINT density_label_black = 1047;
constexpr UINT density_label_color = 1048;
constexpr int quality_label = 1031;
constexpr int paper_type_list = 1002;
constexpr int quality_list = 1011;
constexpr int spool_copies_text = 1041;
constexpr std::uint32_t custom_settings_template = 101;
constexpr std::uint32_t paper_config_template = 133;

std::string narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

bool intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool is_group_box(const winctl::ControlLayout& c) {
    return c.class_name == u"Button" && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// One resource module of a build: the plug-in's resources or the resource
// library's.
struct Module {
    const char* part;
    const char* file;
};

// The dialog templates a module's blob holds, from the blob's entry table.
std::vector<std::uint32_t> dialog_templates(const char* file) {
    const std::vector<std::uint8_t> blob = winres::read_blob_from_file(file);
    std::vector<std::uint32_t> ids;
    const auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, blob.data() + offset, sizeof value);
        return value;
    };
    if (blob.size() < 16 || word(0) != winres::blob_magic) {
        return ids;
    }
    const std::uint32_t count = word(8);
    for (std::uint32_t i = 0; i < count && 16 + 16 * (i + 1) <= blob.size(); ++i) {
        if (word(16 + 16 * i) == winres::RT_DIALOG_ENTRY) {
            ids.push_back(word(16 + 16 * i + 4));
        }
    }
    return ids;
}

INT_PTR CALLBACK quiet_dialog_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A dialog made from a template, destroyed at the end of the scope.
class Dialog {
public:
    Dialog(HMODULE module, std::uint32_t id)
        : m_window(CreateDialogParamW(module, MAKEINTRESOURCEW(id), nullptr, quiet_dialog_proc, 0)) {}
    ~Dialog() {
        if (m_window != nullptr) {
            DestroyWindow(m_window);
        }
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    HWND window() const { return m_window; }
    std::vector<winctl::ControlLayout> layouts() const { return winctl::control_layouts(m_window); }
    RECT client() const {
        RECT r{0, 0, 0, 0};
        GetClientRect(m_window, &r);
        return r;
    }

private:
    HWND m_window;
};

std::u16string loaded_string(HMODULE module, UINT id) {
    WCHAR buffer[256] = {};
    const int length = LoadStringW(module, id, buffer, 256);
    return std::u16string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

class DialogLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        winctl::reset();
        for (const Module& m : {Module{"plugin", PLUGIN_RESOURCES_FILE}, Module{"library", LIBRARY_RESOURCES_FILE}}) {
            m_modules[m.part] = load(m.file);
            m_files[m.part] = m.file;
        }
        m_english["plugin"] = load(ENGLISH_PLUGIN_RESOURCES_FILE);
        m_english["library"] = load(ENGLISH_LIBRARY_RESOURCES_FILE);
        // What the driver writes into the controls at run time, beside the
        // templates' own texts.
        m_runtime_texts[custom_settings_template][quality_label] = {g_editor_texts.quality_selection_high,
                                                                    g_editor_texts.quality_selection_fast};
        // The lists without an owner show their chosen item themselves.
        for (const Paper_Name& name : paper_names_mk_color) {
            if (name.text[0] != 0) {
                m_runtime_texts[custom_settings_template][paper_type_list].emplace_back(name.text);
            }
        }
        for (const auto* choices : {color_correct_choices_color, color_correct_choices_mono}) {
            for (int row = 0; row < choice_count; ++row) {
                m_runtime_texts[custom_settings_template][quality_list].emplace_back(choices[row].name);
            }
        }
        m_runtime_texts[paper_config_template][density_label_black] = {
            loaded_string(m_modules["plugin"], density_label_black)};
        m_runtime_texts[paper_config_template][density_label_color] = {
            loaded_string(m_modules["plugin"], density_label_color)};
        for (const std::uint32_t spool : {112u, 116u, 117u}) {
            m_runtime_texts[spool][spool_copies_text] = {g_spool_status_texts.current_page};
        }
    }

    void TearDown() override {
        for (auto* modules : {&m_modules, &m_english}) {
            for (const auto& [part, module] : *modules) {
                if (module != nullptr) {
                    FreeLibrary(module);
                }
            }
        }
    }

    static HMODULE load(const char* file) {
        const std::u16string path = winctl::to_windows_path(file);
        HMODULE module = LoadLibraryW(path.c_str());
        EXPECT_NE(module, nullptr) << file;
        return module;
    }

    // Calls check(part, template, the language's dialog, the English one) for
    // every template of the build.
    template <typename Check>
    void for_each_template(Check check) {
        for (const char* part : {"plugin", "library"}) {
            const std::vector<std::uint32_t> ids = dialog_templates(m_files[part]);
            EXPECT_FALSE(ids.empty()) << part;
            for (const std::uint32_t id : ids) {
                Dialog dialog(m_modules[part], id);
                Dialog english(m_english[part], id);
                ASSERT_NE(dialog.window(), nullptr) << part << " template " << id;
                ASSERT_NE(english.window(), nullptr) << "English " << part << " template " << id;
                check(std::string(part) + " template " + std::to_string(id), id, dialog, english);
            }
        }
    }

    std::map<std::string, HMODULE> m_modules;
    std::map<std::string, const char*> m_files;
    std::map<std::string, HMODULE> m_english;
    std::map<std::uint32_t, std::map<int, std::vector<std::u16string>>> m_runtime_texts;
};

TEST_F(DialogLayoutTest, TemplatesHaveTheEnglishControlsInTheEnglishOrder) {
    for_each_template([](const std::string& where, std::uint32_t, const Dialog& dialog, const Dialog& english) {
        const auto mine = dialog.layouts();
        const auto theirs = english.layouts();
        ASSERT_EQ(mine.size(), theirs.size()) << where;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(mine[i].id, theirs[i].id) << where << ", control " << i;
            EXPECT_TRUE(mine[i].class_name == theirs[i].class_name) << where << ", control " << i;
            EXPECT_EQ(mine[i].style, theirs[i].style) << where << ", control " << i;
        }
    });
}

// Puts the text into the control: a combo box shows it as its one, chosen item.
void show(const winctl::ControlLayout& control, const std::u16string& text) {
    if (control.class_name == u"ComboBox") {
        SendMessageW(control.control, CB_RESETCONTENT, 0, 0);
        SendMessageW(control.control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(control.control, CB_SETCURSEL, 0, 0);
    } else {
        SetWindowTextW(control.control, text.c_str());
    }
}

TEST_F(DialogLayoutTest, EveryTextFitsItsControl) {
    for_each_template([&](const std::string& where, std::uint32_t id, const Dialog& dialog, const Dialog&) {
        const auto layouts = dialog.layouts();
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            std::vector<std::u16string> texts{layouts[i].text};
            const auto runtime = m_runtime_texts[id].find(layouts[i].id);
            if (runtime != m_runtime_texts[id].end() && layouts[i].id != -1) {
                texts.insert(texts.end(), runtime->second.begin(), runtime->second.end());
            }
            for (const std::u16string& text : texts) {
                show(layouts[i], text);
                const winctl::ControlLayout shown = dialog.layouts()[i];
                if (!shown.shows_text) {
                    continue;
                }
                EXPECT_TRUE(contains(shown.text_room, shown.text_rect))
                    << where << ", control " << shown.id << " \"" << narrow(text) << "\": the text takes "
                    << describe(shown.text_rect) << ", its room is " << describe(shown.text_room);
            }
        }
    });
}

TEST_F(DialogLayoutTest, EveryControlLiesInsideTheDialog) {
    for_each_template([](const std::string& where, std::uint32_t, const Dialog& dialog, const Dialog&) {
        const RECT client = dialog.client();
        for (const winctl::ControlLayout& c : dialog.layouts()) {
            EXPECT_TRUE(contains(client, c.painted))
                << where << ", control " << c.id << " \"" << narrow(c.text) << "\" at " << describe(c.painted)
                << " outside the client area " << describe(client);
        }
    });
}

// The parts of a dialog that must keep apart: each control's painted
// rectangle, and the caption band of each group box.
struct Part {
    std::size_t control;
    bool caption;
    RECT rect;
};

std::vector<Part> parts_of(const std::vector<winctl::ControlLayout>& layouts) {
    std::vector<Part> parts;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        parts.push_back({i, false, layouts[i].painted});
        if (is_group_box(layouts[i]) && layouts[i].shows_text) {
            RECT band = layouts[i].text_rect;
            band.left -= 2;  // the band cleared behind the caption
            band.right += 2;
            parts.push_back({i, true, band});
        }
    }
    return parts;
}

std::string name_of(const Part& p, const std::vector<winctl::ControlLayout>& layouts) {
    const winctl::ControlLayout& c = layouts[p.control];
    return std::string(p.caption ? "the caption of " : "") + "control " + std::to_string(c.id) + " \"" +
           narrow(c.text) + "\" " + describe(p.rect);
}

TEST_F(DialogLayoutTest, NoControlsOverlapThatDoNotInEnglish) {
    for_each_template([](const std::string& where, std::uint32_t, const Dialog& dialog, const Dialog& english) {
        const auto layouts = dialog.layouts();
        const auto english_layouts = english.layouts();
        const std::vector<Part> mine = parts_of(layouts);
        const std::vector<Part> theirs = parts_of(english_layouts);
        // A caption band exists where English has one (both name the same group boxes).
        ASSERT_EQ(mine.size(), theirs.size()) << where;
        for (std::size_t a = 0; a < mine.size(); ++a) {
            for (std::size_t b = a + 1; b < mine.size(); ++b) {
                if (mine[a].control == mine[b].control) {
                    continue;
                }
                EXPECT_FALSE(intersects(mine[a].rect, mine[b].rect) && !intersects(theirs[a].rect, theirs[b].rect))
                    << where << ": " << name_of(mine[a], layouts) << " overlaps " << name_of(mine[b], layouts);
            }
        }
    });
}

TEST_F(DialogLayoutTest, GroupBoxesHoldWhatTheyHoldInEnglish) {
    for_each_template([](const std::string& where, std::uint32_t, const Dialog& dialog, const Dialog& english) {
        const auto layouts = dialog.layouts();
        const auto english_layouts = english.layouts();
        ASSERT_EQ(layouts.size(), english_layouts.size()) << where;
        for (std::size_t g = 0; g < layouts.size(); ++g) {
            if (!is_group_box(english_layouts[g])) {
                continue;
            }
            for (std::size_t c = 0; c < layouts.size(); ++c) {
                if (c != g && contains(english_layouts[g].painted, english_layouts[c].painted)) {
                    EXPECT_TRUE(contains(layouts[g].painted, layouts[c].painted))
                        << where << ": group box \"" << narrow(layouts[g].text) << "\" " << describe(layouts[g].painted)
                        << " does not hold control " << layouts[c].id << " \"" << narrow(layouts[c].text) << "\" "
                        << describe(layouts[c].painted);
                }
            }
        }
    });
}

}  // namespace
