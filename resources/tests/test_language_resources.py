"""Compiles every language's resource scripts and checks what the driver reads
from them: the texts, the spool-status templates with their pictures, the
colour names, the custom properties template, the Paper Config template
with its row labels and the version
translation."""

import os
import sys
import unittest

RESOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOLS = os.path.join(os.path.dirname(RESOURCES), "tools")
sys.path.insert(0, TOOLS)
sys.path.insert(0, os.path.join(TOOLS, "tests"))

from blob_decoder import decode  # noqa: E402
from resource_compiler import compile_script  # noqa: E402

WS_POPUP, WS_CHILD, WS_VISIBLE, WS_CAPTION, WS_GROUP = (
    0x80000000, 0x40000000, 0x10000000, 0x00C00000, 0x00020000)
DS_SETFONT, DS_MODALFRAME, DS_SETFOREGROUND, SS_BITMAP = 0x40, 0x80, 0x200, 0xE
SPOOL_STYLE = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFOREGROUND | DS_SETFONT

# language: (language id, title, control 1041, control 1042, font face, widths of 1042)
LANGUAGES = {
    "en": (0x0409, "Print Spool Status", "Number of Copies", "Current Page", "MS Sans Serif", (43, 43, 43)),
    "fr": (0x040C, "Etat du spoule d'impression", "Nombre de copies", "Page actuelle", "MS Sans Serif",
           (43, 43, 43)),
    "ge": (0x0407, "Druck-Spool-Status", "Anzahl Exemplare", "Aktuelle Seite", "MS Sans Serif", (43, 43, 43)),
    "it": (0x0410, "Stampa stato dello  Spool", "Numero di copie", "Pagina corrente", "MS Sans Serif",
           (57, 54, 56)),
    "sp": (0x0C0A, "Estado Cola de Impresión", "Número de copias", "Página Actual", "MS Sans Serif",
           (43, 43, 43)),
    "sc": (0x0804, "假脱机打印状态", "份数", "当前页", "宋体", (43, 43, 43)),
    "tc": (0x0404, "列印狀態", "列印份數", "目前頁面", "MS Sans Serif", (43, 43, 43)),
    "ko": (0x0412, "인쇄 스풀 상태", "복사 매수 ", "현재 페이지 ", "MS Sans Serif", (43, 43, 43)),
}

ENGLISH_LIBRARY_TEXTS = {
    2: " - by %s",
    100: "INTERNAL ERROR - Memory allocation",
    101: "INTERNAL ERROR - Unexpected NULL pointer",
    102: "INTERNAL ERROR - Device initialization failure",
    103: "INTERNAL ERROR - Driver initialization failure",
    104: "Image Engine File Writer DLL load failure",
    108: "Image Engine: Image is invalid",
    109: "Image Engine make write context failure",
    115: "Heidi palette install failure",
    116: "Invalid color system or palette depth",
}
ENGLISH_COLOR_NAMES = ["White", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "Black", "Other Colors"]

# template: (picture at the right, its rectangle, x of the logo)
SPOOL_TEMPLATES = {
    112: (139, (218, 13, 55, 62), 6),
    116: (140, (230, 14, 42, 53), 6),
    117: (141, (228, 14, 42, 53), 8),
}
COPIES_TEXT_WIDTH = {112: 60, 116: 56, 117: 56}

# The caption of template 101 in each language.
CUSTOM_CAPTIONS = {
    "en": "VANTO Custom Properties",
    "fr": "Propriétés personnalisées VANTO",
    "ge": "Benutzerdefinierte VANTO-Eigenschaften",
    "it": "Proprietà personalizzate VANTO",
    "sp": "Propiedades personalizadas de VANTO",
    "sc": "VANTO 自定义属性",
    "tc": "VANTO 自訂內容",
    "ko": "VANTO 사용자 지정 속성",
}

# Template 101 of the English build: id, class, style, rectangle, caption.
CUSTOM_STYLE = WS_POPUP | WS_CAPTION | 0x00080000 | DS_MODALFRAME | DS_SETFONT  # WS_SYSMENU
_CHILD = WS_CHILD | WS_VISIBLE
_TAB = 0x00010000  # WS_TABSTOP
_GROUPBOX, _AUTOCHECK, _DEFPUSH = 0x7, 0x3, 0x1
_COLOR_LIST = _CHILD | 0x3 | 0x10 | 0x200 | 0x00200000 | _TAB  # drop-down list, owner-drawn, strings, vscroll
_LIST = _CHILD | 0x3 | 0x00200000 | WS_GROUP | _TAB
_TEXT = _CHILD | WS_GROUP
CUSTOM_CONTROLS = [
    (-1, "Button", _CHILD | _GROUPBOX, (6, 5, 309, 103), "Print Color Conversion"),
    (1001, "Button", _CHILD | _AUTOCHECK | _TAB, (65, 15, 85, 10), "Apply Color Conversion"),
    (1005, "Button", _CHILD | _AUTOCHECK | _TAB, (175, 15, 85, 10), "Convert all to black"),
    (-1, "Button", _CHILD | _GROUPBOX, (15, 25, 250, 77), "Substitution"),
    (-1, "Static", _TEXT, (60, 35, 70, 10), "Original Screen Color"),
    (-1, "Static", _TEXT, (168, 36, 70, 10), "Print Converted Color"),
    (1021, "Button", _CHILD | _AUTOCHECK | _TAB, (20, 48, 33, 10), "Apply"),
    (1004, "ComboBox", _COLOR_LIST, (54, 45, 80, 70), ""),
    (-1, "Static", _TEXT, (146, 48, 12, 8), "->"),
    (1008, "ComboBox", _COLOR_LIST, (164, 46, 80, 70), ""),
    (1022, "Button", _CHILD | _AUTOCHECK | _TAB, (20, 64, 33, 10), "Apply"),
    (1006, "ComboBox", _COLOR_LIST, (54, 62, 80, 70), ""),
    (-1, "Static", _TEXT, (146, 64, 12, 8), "->"),
    (1009, "ComboBox", _COLOR_LIST, (164, 62, 80, 70), ""),
    (1023, "Button", _CHILD | _AUTOCHECK | _TAB, (20, 80, 33, 10), "Apply"),
    (1007, "ComboBox", _COLOR_LIST, (54, 78, 80, 70), ""),
    (-1, "Static", _TEXT, (146, 82, 12, 8), "->"),
    (1010, "ComboBox", _COLOR_LIST, (164, 78, 80, 70), ""),
    (-1, "Button", _CHILD | _GROUPBOX, (6, 114, 309, 38), "Print settings"),
    (1026, "Static", _TEXT, (11, 128, 42, 8), "Paper Type"),
    (1002, "ComboBox", _LIST, (59, 126, 167, 83), ""),
    (1028, "Button", _CHILD | _AUTOCHECK | _TAB, (233, 126, 78, 10), "Bidirectional Printing"),
    (1035, "Button", _CHILD | _GROUPBOX | WS_GROUP, (6, 158, 196, 50), "Mode Settings"),
    (1031, "Static", _TEXT | 0x1000, (23, 171, 84, 10), "Quality Selection; High"),  # SS_SUNKEN
    (1011, "ComboBox", _LIST, (23, 187, 104, 51), ""),
    (1032, "Button", _CHILD | _TAB, (139, 171, 54, 14), "Paper Config..."),
    (1027, "Static", _TEXT, (212, 164, 29, 8), "Gamma"),
    (1012, "ComboBox", _LIST, (244, 162, 65, 50), ""),
    (1033, "Button", _CHILD | _TAB, (10, 220, 41, 14), "Import..."),
    (1034, "Button", _CHILD | _TAB, (65, 220, 41, 14), "Export..."),
    (1, "Button", _CHILD | _DEFPUSH | _TAB, (128, 220, 50, 14), "OK"),
    (2, "Button", _CHILD | _TAB, (193, 220, 50, 14), "Cancel"),
    (1003, "Button", _CHILD | _TAB, (258, 220, 50, 14), "Help"),
]

WS_BORDER, WS_TABSTOP, WS_SYSMENU = 0x00800000, 0x00010000, 0x00080000
ES_AUTOHSCROLL, ES_READONLY, TBS_AUTOTICKS, TBS_NOTICKS = 0x80, 0x800, 0x1, 0x10
BS_DEFPUSHBUTTON, BS_GROUPBOX = 0x1, 0x7
PAPER_CONFIG_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
CHILD = WS_CHILD | WS_VISIBLE
# The Paper Config dialog, as (id, class, style, rect, text) in template order;
# None stands for a translated text.
PAPER_CONFIG_CONTROLS = [
    (-1, "Button", CHILD | BS_GROUPBOX, (7, 5, 206, 98), None),
    (1034, "msctls_trackbar32", CHILD | WS_TABSTOP | TBS_AUTOTICKS, (54, 15, 95, 23), ""),
    (1047, "Edit", CHILD | ES_READONLY, (16, 26, 40, 14), ""),
    (-1, "Static", CHILD | WS_GROUP, (57, 41, 12, 8), "-50"),
    (-1, "Static", CHILD | WS_GROUP, (138, 41, 12, 8), "50"),
    (1036, "Edit", CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, (159, 20, 20, 12), ""),
    (-1, "Static", CHILD | WS_GROUP, (184, 23, 12, 8), "(%)"),
    (1045, "msctls_trackbar32", CHILD | WS_TABSTOP | TBS_NOTICKS, (54, 62, 95, 23), ""),
    (1048, "Edit", CHILD | ES_READONLY, (16, 68, 40, 14), ""),
    (1049, "Static", CHILD | WS_GROUP, (57, 88, 12, 8), "-50"),
    (1050, "Static", CHILD | WS_GROUP, (138, 88, 12, 8), "50"),
    (1046, "Edit", CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, (159, 67, 20, 12), ""),
    (1051, "Static", CHILD | WS_GROUP, (184, 70, 12, 8), "(%)"),
    (1031, "Button", CHILD | WS_TABSTOP, (10, 112, 69, 14), None),
    (1, "Button", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, (94, 112, 50, 14), None),
    (2, "Button", CHILD | WS_TABSTOP, (158, 112, 50, 14), None),
]
ENGLISH_PAPER_CONFIG_TEXTS = {"caption": "Paper Config", -1: "Color Density", 1031: "Reset To Defaults", 1: "OK",
                              2: "Cancel"}
# The labels of the two density rows, strings 1047 and 1048.
ENGLISH_DENSITY_LABELS = ("Black", "Color")


def compiled(lang, part):
    script = os.path.join(RESOURCES, lang, f"{part}.rc")
    return decode(compile_script(script, [os.path.join(RESOURCES, "common")]).blob)


class LanguageResourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.library = {lang: compiled(lang, "library") for lang in LANGUAGES}
        cls.plugin = {lang: compiled(lang, "plugin") for lang in LANGUAGES}

    def test_library_texts(self):
        self.assertEqual(self.library["en"].strings, ENGLISH_LIBRARY_TEXTS)
        for lang, blob in self.library.items():
            with self.subTest(lang=lang):
                self.assertEqual(sorted(blob.strings), sorted(ENGLISH_LIBRARY_TEXTS))
                self.assertTrue(all(blob.strings.values()))
                # The description format is filled with the maker's name alone.
                self.assertEqual(blob.strings[2].count("%"), 1)
                self.assertEqual(blob.strings[2].count("%s"), 1)
                if lang != "en":
                    for number in range(100, 117):
                        if number in blob.strings:
                            self.assertNotEqual(blob.strings[number], ENGLISH_LIBRARY_TEXTS[number])

    def test_spool_status_templates(self):
        for lang, (_, title, copies, page, face, page_widths) in LANGUAGES.items():
            for (number, (picture, picture_rect, logo_x)), page_width in zip(SPOOL_TEMPLATES.items(),
                                                                              page_widths):
                with self.subTest(lang=lang, template=number):
                    dialog = self.library[lang].dialogs[number]
                    self.assertEqual(dialog["style"], SPOOL_STYLE)
                    self.assertEqual(dialog["rect"], (0, 0, 287, 91))
                    self.assertEqual((dialog["caption"], dialog["font_size"], dialog["font_face"]),
                                     (title, 9, face))
                    text_style = WS_CHILD | WS_VISIBLE | WS_GROUP
                    picture_style = WS_CHILD | WS_VISIBLE | SS_BITMAP
                    summary = [(c["id"], c["class_name"], c["style"], c["rect"], c["text"])
                               for c in dialog["controls"]]
                    self.assertEqual(summary, [
                        (1041, "Static", text_style, (10, 6, COPIES_TEXT_WIDTH[number], 8), copies),
                        (1042, "Static", text_style, (10, 36, page_width, 8), page),
                        (-1, "Static", picture_style, (logo_x, 70, 64, 16), "#138"),
                        (-1, "Static", picture_style, picture_rect, f"#{picture}"),
                    ])

    def test_pictures_of_the_templates_exist(self):
        for lang, blob in self.library.items():
            with self.subTest(lang=lang):
                self.assertEqual(sorted(blob.bitmaps), [138, 139, 140, 141])
                for width, height, pixels in blob.bitmaps.values():
                    self.assertGreater(width * height, 0)
                    self.assertEqual(pixels[3::4], bytes(width * height))

    def test_plugin_colour_names(self):
        self.assertEqual([self.plugin["en"].strings[n] for n in range(3, 12)], ENGLISH_COLOR_NAMES)
        for lang, blob in self.plugin.items():
            with self.subTest(lang=lang):
                self.assertTrue(set(range(3, 12)) <= set(blob.strings))
                names = [blob.strings[n] for n in range(3, 12)]
                # A colour is recognised by its name, so every name is distinct.
                self.assertEqual(len(set(names)), 9)
                self.assertTrue(all(name.strip() for name in names))

    def test_custom_settings_template(self):
        self.assertEqual(sorted(CUSTOM_CAPTIONS), sorted(LANGUAGES))
        for lang, blob in self.plugin.items():
            with self.subTest(lang=lang):
                dialog = blob.dialogs[101]
                self.assertEqual(dialog["style"], CUSTOM_STYLE)
                self.assertEqual((dialog["caption"], dialog["font_size"], dialog["font_face"]),
                                 (CUSTOM_CAPTIONS[lang], 9, "MS Sans Serif"))
                # Every build has the English controls in the English order;
                # the English build has the English geometry, the others
                # their own (dialog_layout_tests checks that their texts fit).
                summary = [(c["id"], c["class_name"], c["style"]) for c in dialog["controls"]]
                self.assertEqual(summary, [(i, k, s) for i, k, s, _r, _t in CUSTOM_CONTROLS])
                if lang == "en":
                    self.assertEqual(dialog["rect"], (0, 0, 323, 243))
                    self.assertEqual([c["rect"] for c in dialog["controls"]],
                                     [r for _i, _k, _s, r, _t in CUSTOM_CONTROLS])
                else:
                    # A language may need a larger dialog, never a smaller one.
                    x, y, width, height = dialog["rect"]
                    self.assertEqual((x, y), (0, 0))
                    self.assertGreaterEqual(width, 323)
                    self.assertGreaterEqual(height, 243)
                texts = [c["text"] for c in dialog["controls"]]
                if lang == "en":
                    self.assertEqual(texts, [t for *_, t in CUSTOM_CONTROLS])
                else:
                    # Every caption of the English build has a translation or
                    # is kept; the arrows and the lists carry the same text.
                    for (cid, _k, _s, _r, english), text in zip(CUSTOM_CONTROLS, texts):
                        self.assertEqual(bool(text), bool(english), cid)
                        if english in ("->", ""):
                            self.assertEqual(text, english, cid)

    def test_paper_config_template(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                dialog = self.plugin[lang].dialogs[133]
                self.assertEqual((dialog["style"], dialog["ex_style"], dialog["rect"], dialog["font_size"]),
                                 (PAPER_CONFIG_STYLE, 0, (0, 0, 219, 135), 9))
                controls = dialog["controls"]
                self.assertEqual([(c["id"], c["class_name"], c["style"], c["rect"]) for c in controls],
                                 [row[:4] for row in PAPER_CONFIG_CONTROLS])
                for control, (number, _, _, _, text) in zip(controls, PAPER_CONFIG_CONTROLS):
                    if text is not None:
                        self.assertEqual(control["text"], text)
                    else:
                        self.assertTrue(control["text"].strip())
                # The group box, then the three buttons at the end.
                texts = {"caption": dialog["caption"], -1: controls[0]["text"], 1031: controls[-3]["text"],
                         1: controls[-2]["text"], 2: controls[-1]["text"]}
                if lang == "en":
                    self.assertEqual(texts, ENGLISH_PAPER_CONFIG_TEXTS)
                else:
                    self.assertNotEqual(texts["caption"], ENGLISH_PAPER_CONFIG_TEXTS["caption"])
                    self.assertNotEqual(texts[1031], ENGLISH_PAPER_CONFIG_TEXTS[1031])

    def test_density_labels(self):
        self.assertEqual((self.plugin["en"].strings[1047], self.plugin["en"].strings[1048]), ENGLISH_DENSITY_LABELS)
        for lang, blob in self.plugin.items():
            with self.subTest(lang=lang):
                labels = (blob.strings[1047], blob.strings[1048])
                self.assertTrue(all(label.strip() for label in labels))
                self.assertNotEqual(labels[0], labels[1])

    def test_plugin_version_translation(self):
        for lang, (language_id, *_rest) in LANGUAGES.items():
            with self.subTest(lang=lang):
                version = self.plugin[lang].versions[1]
                self.assertEqual(version["translations"], [language_id | (1200 << 16)])
                values = dict(version["strings"])
                self.assertEqual(values["CompanyName"], "VANTO")
                self.assertEqual(values["FileVersion"], "1.00")
                self.assertIn("FileDescription", values)
        self.assertEqual(f"{self.plugin['en'].versions[1]['translations'][0]:X}", "4B00409")


if __name__ == "__main__":
    unittest.main()
