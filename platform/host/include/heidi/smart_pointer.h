// Counted references: HT_Smart_Pointer<T> keeps its references in the
// process-wide pool SPMP(). A copy adds a reference; destruction or
// reassignment releases one, and the holder that releases the last one
// deletes the object through its virtual destructor. A smart pointer passed
// by value is released when the call is over, also when the callee throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "host_export.h"

// The process-wide pool of reference counts, keyed by the address of the
// complete object.
class HT_EXPORT HT_Smart_Pointer_Pool {
public:
    // Adds one reference to the object.
    void add_reference(const void* object);
    // Drops one reference. Answers the references left (0: the caller deletes
    // the object), or -1 when the object held none (nothing is changed).
    std::int32_t remove_reference(const void* object);
    // The references the object holds now.
    std::int32_t reference_count(const void* object) const;
};

// The host's smart-pointer pool.
HT_EXPORT HT_Smart_Pointer_Pool& SPMP();

template <class T>
class HT_Smart_Pointer {
public:
    HT_Smart_Pointer() noexcept = default;
    HT_Smart_Pointer(std::nullptr_t) noexcept {}
    HT_Smart_Pointer(T* object) : m_object(object) { retain(); }
    HT_Smart_Pointer(const HT_Smart_Pointer& other) : m_object(other.m_object) { retain(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    HT_Smart_Pointer(const HT_Smart_Pointer<U>& other) : m_object(other.get()) {
        retain();
    }
    HT_Smart_Pointer(HT_Smart_Pointer&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~HT_Smart_Pointer() { release(); }

    HT_Smart_Pointer& operator=(const HT_Smart_Pointer& other) {
        assign(other.m_object);
        return *this;
    }
    HT_Smart_Pointer& operator=(HT_Smart_Pointer&& other) noexcept {
        if (this != &other) {
            release();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    HT_Smart_Pointer& operator=(T* object) {
        assign(object);
        return *this;
    }
    HT_Smart_Pointer& operator=(std::nullptr_t) {
        release();
        return *this;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Releases this reference now; the last one deletes the object.
    void release() {
        T* object = std::exchange(m_object, nullptr);
        if (object != nullptr && SPMP().remove_reference(key(object)) == 0) {
            delete object;
        }
    }

    // Releases this reference without ever deleting the object, for an object
    // that belongs to someone who does not count references (the last
    // reference gone, the object simply leaves the pool).
    T* release_no_delete() {
        T* object = std::exchange(m_object, nullptr);
        if (object != nullptr) {
            SPMP().remove_reference(key(object));
        }
        return object;
    }

    friend bool operator==(const HT_Smart_Pointer& a, const HT_Smart_Pointer& b) noexcept {
        return a.m_object == b.m_object;
    }
    friend bool operator==(const HT_Smart_Pointer& a, std::nullptr_t) noexcept { return a.m_object == nullptr; }

private:
    static const void* key(T* object) { return dynamic_cast<const void*>(object); }
    void retain() {
        if (m_object != nullptr) {
            SPMP().add_reference(key(m_object));
        }
    }
    void assign(T* object) {
        if (object != nullptr) {
            SPMP().add_reference(key(object));
        }
        release();
        m_object = object;
    }

    T* m_object = nullptr;
};
