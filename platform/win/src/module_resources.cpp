// Resources of loaded modules: strings, bitmaps (as GDI objects) and dialog
// templates, read from the blob each module exports.
#include <cstdint>

#include "gdi_objects.h"
#include "module_table.h"
#include "win_control.h"
#include "win_module_resources.h"

// Gets the module's resource blob and parses the dialog with that id from it. The result is false
// when the handle names no live module, the module has no valid blob, or the dialog is missing or
// malformed.
bool win_find_dialog_template(HMODULE module, unsigned id, winres::DialogTemplate& out) {
    winres::ResourceBlob blob;
    return winsvc::module_resources(module, blob) && blob.find_dialog(id, out);
}

namespace winctl {

bool bitmap_contents(HBITMAP bitmap, winres::Bitmap& out) {
    const auto object = winsvc::find_object_as<winsvc::BitmapObject>(bitmap, winsvc::ObjectKind::bitmap);
    if (object == nullptr) {
        return false;
    }
    // The pixels are copied out while the graphics lock is held.
    std::lock_guard lock(winsvc::graphics_lock());
    out = object->bitmap();
    return true;
}

std::size_t live_bitmap_count() { return winsvc::count_objects(winsvc::ObjectKind::bitmap); }

}  // namespace winctl

extern "C" {

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    // A negative size is rejected. A zero size is allowed because it asks for a pointer to the
    // string rather than a copy.
    if (buffer == nullptr || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    winres::ResourceBlob blob;
    const std::uint8_t* data = nullptr;
    std::uint32_t bytes = 0;
    // An odd byte count cannot hold whole UTF-16 units, so it is treated as a missing string.
    if (!winsvc::module_resources(instance, blob) || !blob.find_payload(winres::RT_STRING_ENTRY, id, data, bytes) ||
        bytes % 2 != 0) {
        if (size > 0) {
            buffer[0] = 0;
        }
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const int length = static_cast<int>(bytes / 2);
    // With size 0, the buffer's first bytes receive a pointer into the blob itself. The answer is
    // the length in code units.
    if (size == 0) {
        // The string itself, read-only and not terminated; the blob is aligned
        // and little-endian like the code units.
        if (reinterpret_cast<std::uintptr_t>(data) % alignof(WCHAR) != 0) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return 0;
        }
        *reinterpret_cast<const WCHAR**>(buffer) = reinterpret_cast<const WCHAR*>(data);
        return length;
    }
    // The copy is cut to leave room for the terminator. For example, a 5-unit string with size 4
    // copies 3 units and returns 3, while the same string with size 10 copies all 5.
    const int copied = length < size ? length : size - 1;
    for (int i = 0; i < copied; ++i) {
        // Each unit is built from a little-endian byte pair, so this path has no alignment needs.
        buffer[i] = static_cast<WCHAR>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    buffer[copied] = 0;
    return copied;
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    winres::ResourceBlob blob;
    winres::Bitmap bitmap;
    // Only integer ids are looked up. A name given as a string always fails.
    if (!IS_INTRESOURCE(name) || !winsvc::module_resources(instance, blob) ||
        !blob.find_bitmap(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(name)), bitmap)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The decoded bitmap becomes a new GDI object, and add_object supplies the handle.
    return static_cast<HBITMAP>(winsvc::add_object(std::make_shared<winsvc::BitmapObject>(std::move(bitmap))));
}
}
