// The plotter definition's meta capabilities: the driver's version, path and
// description, and the device family and model, read from the device
// description (".DRC") in the driver's language folder.
#include <afxwin.h>
#include <hcreg.h>
#include <mfcdll1.h>
#include <module_path.h>
#include <pm.h>
#include <pmutil.h>
#include <resource_ids.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/driver_errors.h"
#include "frame/rasterpldef.h"

namespace {

const WCHAR init_meta_caps_name[] = u"HT_RASTER_Plotter_Definition::initMetaCaps";

// Limits of what is read.
constexpr std::size_t description_format_size = 4096;  // characters of the description format
constexpr std::int32_t max_value_bytes = 16384;        // bytes of a descriptor or info value
constexpr DWORD first_path_capacity = 64;              // characters of the first module-name buffer
constexpr DWORD max_path_capacity = 32768;             // longest module name the platform gives

const WCHAR driver_version[] = u"1.00";
const WCHAR maker_name[] = u"VANTO";
const WCHAR description_root[] = u"\\DPIA_directory";
const WCHAR description_extension[] = u"DRC";
const WCHAR translation_value[] = u"\\VarFileInfo\\Translation";

// Features the model declares: group 5 with these features.
constexpr std::int32_t model_feature_group = 5;
constexpr std::int32_t model_features[] = {3, 4, 7, 8};

[[noreturn]] void fail(std::int32_t number, const WCHAR* what) {
    throw_driver_error(number, init_meta_caps_name, what, unit_rasterpldef);
}

// The description text: the format with its one "%s" replaced by the maker's
// name ("%%" gives "%"). A format with any other conversion gives an empty text.
std::u16string format_description(const std::u16string& format, const WCHAR* maker) {
    std::u16string text;
    bool maker_placed = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            text += format[i];
            continue;
        }
        const WCHAR conversion = i + 1 < format.size() ? format[i + 1] : u'\0';
        if (conversion == u'%') {
            text += u'%';
        } else if (conversion == u's' && !maker_placed) {
            text += maker;
            maker_placed = true;
        } else {
            return {};
        }
        ++i;
    }
    return text;
}

// "platform,major,minor" of the operating system; zeros when it cannot be asked.
std::u16string os_version_text() {
    OSVERSIONINFOW info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) {
        std::memset(&info, 0, sizeof info);
    }
    WCHAR text[64];
    swprintf_s(text, std::size(text), u"%d,%d,%d", static_cast<int>(info.dwPlatformId),
               static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion));
    return text;
}

// The whole value of a property of the device description; a value that is
// missing, empty, too large or unreadable is not a description.
std::u16string read_description_value(const PM_Object& description, const std::u16string& key) {
    const std::int32_t size = description.getPropertySize(key.c_str(), PM_Object::whole_value);
    if (size <= 0 || size > max_value_bytes) {
        fail(IDS_ERROR_DRIVER_INITIALIZATION, u"descriptor");
    }
    // Room for an odd byte and the terminating zero, all zero to start with.
    std::vector<WCHAR> value(static_cast<std::size_t>(size + 1) / 2 + 1, u'\0');
    if (!description.GetProperty(key.c_str(), value.data(), size, PM_Object::whole_value)) {
        fail(IDS_ERROR_DRIVER_INITIALIZATION, u"descriptor");
    }
    return value.data();
}

// The two texts of a compound value (out).
void split_description_value(const std::u16string& value, HT_String& first, HT_String& second) {
    if (!extract_compound_str_ex(value.c_str(), first, second)) {
        fail(IDS_ERROR_DRIVER_INITIALIZATION, u"descriptor");
    }
}

}  // namespace

void HT_RASTER_Plotter_Definition::initMetaCaps() {
    std::unique_ptr<HT_Meta_Capabilities> meta(m_cf->HD_Create_Meta_Capabilities());
    const std::unique_ptr<HT_Model> model(m_cf->HD_Create_Model());
    const std::unique_ptr<HT_Family> family(m_cf->HD_Create_Family());
    if (!meta || !model || !family) {
        fail(IDS_ERROR_MEMORY_ALLOCATION, u"pmeta_pmodel_pfamily");
    }

    meta->set_driver_version(driver_version);
    meta->set_driver_flags(0);

    HT_String module_path;
    if (!getDriverPathName(module_path) || module_path.empty()) {
        fail(IDS_ERROR_DRIVER_INITIALIZATION, u"driverPathName");
    }
    meta->set_driver_path(module_path);

    std::vector<WCHAR> format(description_format_size, u'\0');
    const int format_length =
        LoadStringW(get_resource_module(), IDS_DESCRIPTION_FORMAT, format.data(), static_cast<int>(format.size()));
    meta->set_description(format_description(format_length > 0 ? format.data() : u"", maker_name).c_str());

    family->set_flags(0);

    model->set_model_type(0);
    model->set_model_flags(0);
    model->set_manufacturer(u"");
    model->set_product_line(u"");
    model->set_firmware_version(u"");
    model->set_driver_name(u"");
    model->set_comment(u"");
    model->set_config_file(u"");
    model->set_os_version(os_version_text().c_str());
    HT_String locale;
    if (!getDriverLocale(module_path, locale)) {
        fail(IDS_ERROR_DRIVER_INITIALIZATION, u"driverlocale");
    }
    model->set_translations(locale);
    model->set_raster_output(true);
    model->set_options(0);
    for (const std::int32_t feature : model_features) {
        model->add_feature(model_feature_group, feature);
    }

    // The description of the host language's folder beside the plug-in; the
    // plug-in's own folder is not searched.
    const Module_Path_Parts plugin = split_module_path(module_path.c_str());
    const WCHAR* language = GetLanguage();
    const std::u16string description_path = compose_module_path(
        plugin.drive, plugin.folder + (language != nullptr ? language : u""), plugin.stem, description_extension);
    FILE* const opened = description_path.empty() ? nullptr : _wfopen(description_path.c_str(), u"rt");
    if (opened == nullptr) {
        fail(IDS_ERROR_DRIVER_INITIALIZATION, u"DRC File");
    }
    std::fclose(opened);

    PM_Object description(get_error_handler());
    try {
        description.load(description_path.c_str(), PM_Object::file_type_text, u"\\");
    } catch (HT_Exception* error) {
        error->push_trace(init_meta_caps_name);
        throw;
    }

    const std::unique_ptr<PM_Iterator> nodes(description.newIterator(description_root, PM_Object::iterate_child_nodes));
    if (!nodes) {
        throw_driver_error(IDS_ERROR_MEMORY_ALLOCATION, unit_rasterpldef.file, u"pIter", unit_rasterpldef);
    }
    // Only the first node describes the device.
    HT_String node_name;
    std::int32_t node_type = 0;
    if (!nodes->nextNode(node_name, node_type) || node_name.empty() || node_type == PM_Object::node_type_link) {
        fail(IDS_ERROR_DRIVER_INITIALIZATION, u"node_name");
    }
    const std::u16string node = std::u16string(description_root) + u"\\" + node_name.c_str();
    const std::u16string descriptor = read_description_value(description, node + u"\\descriptor");
    const std::u16string info = read_description_value(description, node + u"\\info");

    HT_String family_descriptor, model_descriptor, family_info, model_info;
    split_description_value(descriptor, family_descriptor, model_descriptor);
    split_description_value(info, family_info, model_info);
    family->set_descriptor(family_descriptor);
    model->set_descriptor(model_descriptor);
    family->set_info(family_info);
    model->set_info(model_info);

    meta->set_family(family.get());  // copies
    meta->set_model(model.get());    // copies
    set_meta_capabilities(meta.get());
    meta.release();  // the definition owns them now
}

bool HT_RASTER_Plotter_Definition::getDriverPathName(HT_String& path_name) {
    path_name = u"";
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const HINSTANCE module = AfxGetInstanceHandle();
    if (module == nullptr) {
        throw_driver_error(IDS_ERROR_MEMORY_ALLOCATION, unit_rasterpldef.file, u"procmodule", unit_rasterpldef);
    }
    // A name that fills the buffer may have been cut: read it again with
    // twice the room.
    std::vector<WCHAR> buffer;
    DWORD length = 0;
    for (DWORD capacity = first_path_capacity; capacity <= max_path_capacity; capacity *= 2) {
        buffer.assign(capacity, u'\0');
        length = GetModuleFileNameW(module, buffer.data(), capacity);
        if (length == 0 || length + 1 < capacity) {
            break;
        }
        length = 0;  // still cut at the longest buffer
    }
    if (length == 0) {
        return false;
    }
    path_name = HT_String(buffer.data(), length);
    return true;
}

bool HT_RASTER_Plotter_Definition::getDriverLocale(const HT_String& module_path, HT_String& locale) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(module_path.c_str(), &handle);
    if (size == 0) {
        return false;
    }
    std::vector<BYTE> version(size);
    void* translations = nullptr;
    UINT translations_bytes = 0;
    if (!GetFileVersionInfoW(module_path.c_str(), handle, size, version.data()) ||
        !VerQueryValueW(version.data(), translation_value, &translations, &translations_bytes)) {
        return false;
    }
    // Each entry: the language identifier in the low 16 bits, the code page in
    // the high 16 bits.
    std::u16string list;
    const auto* entries = static_cast<const BYTE*>(translations);
    for (UINT i = 0; i < translations_bytes / 4; ++i) {
        DWORD entry = 0;
        std::memcpy(&entry, entries + 4 * i, 4);
        WCHAR text[16];
        swprintf_s(text, std::size(text), i == 0 ? u"%X" : u",%X", static_cast<unsigned>(entry));
        list += text;
    }
    locale = list.c_str();
    return true;
}
