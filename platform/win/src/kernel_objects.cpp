/*
 * One process-wide table maps each handle, which is simply the object's own address, to a
 * shared_ptr that keeps the object alive. Every lookup and removal also checks the kind, so a
 * handle of one kind passed where another is expected is not found. All four functions hold the
 * table's mutex while they work. find_object hands out a shared copy, so a caller may go on using
 * an object after its handle is removed; the object is destroyed when the last copy lets go.
 */
#include "kernel_objects.h"

#include <map>
#include <mutex>

namespace winsvc {
namespace {

struct ObjectTable {
    std::mutex mutex;
    std::map<const void*, std::shared_ptr<KernelObject>> objects;
};

ObjectTable& table() {
    static ObjectTable* t = new ObjectTable;  // outlives every module's static destruction
    return *t;
}

}  // namespace

// Adding the same object again replaces its entry under the same handle.
void* add_object(std::shared_ptr<KernelObject> object) {
    ObjectTable& t = table();
    void* handle = object.get();
    std::lock_guard lock(t.mutex);
    t.objects[handle] = std::move(object);
    return handle;
}

std::shared_ptr<KernelObject> find_object(const void* handle, ObjectKind kind) {
    ObjectTable& t = table();
    std::lock_guard lock(t.mutex);
    const auto found = t.objects.find(handle);
    if (found == t.objects.end() || found->second->kind() != kind) {
        return nullptr;
    }
    return found->second;
}

bool remove_object(const void* handle, ObjectKind kind) {
    std::shared_ptr<KernelObject> removed;  // released outside the lock
    ObjectTable& t = table();
    std::lock_guard lock(t.mutex);
    const auto found = t.objects.find(handle);
    if (found == t.objects.end() || found->second->kind() != kind) {
        return false;
    }
    removed = std::move(found->second);
    t.objects.erase(found);
    return true;
}

std::size_t count_objects(ObjectKind kind) {
    ObjectTable& t = table();
    std::lock_guard lock(t.mutex);
    std::size_t count = 0;
    for (const auto& [handle, object] : t.objects) {
        count += object->kind() == kind ? 1 : 0;
    }
    return count;
}

}  // namespace winsvc
