// The objects behind HANDLE values (open files) and GDI handles (bitmaps). A
// handle is the address of its object; a closed handle is no longer found.
#pragma once

#include <cstddef>
#include <memory>

namespace winsvc {

enum class ObjectKind { file, bitmap, device_context, brush, palette };

class KernelObject {
public:
    explicit KernelObject(ObjectKind kind) : m_kind(kind) {}
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    ObjectKind kind() const { return m_kind; }

private:
    ObjectKind m_kind;
};

// Registers the object and returns its handle.
void* add_object(std::shared_ptr<KernelObject> object);
// The live object of that kind behind a handle, or null.
std::shared_ptr<KernelObject> find_object(const void* handle, ObjectKind kind);
// Unregisters it; the object goes when its last user lets go. False when the
// handle names no live object of that kind.
bool remove_object(const void* handle, ObjectKind kind);
std::size_t count_objects(ObjectKind kind);

template <typename T>
std::shared_ptr<T> find_object_as(const void* handle, ObjectKind kind) {
    return std::static_pointer_cast<T>(find_object(handle, kind));
}

}  // namespace winsvc
