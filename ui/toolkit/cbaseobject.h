#pragma once
// Reference counting of toolkit objects: a new object holds one reference (its creator's);
// forget() at the last reference deletes it.
#include <cstdint>
#include <utility>

namespace VSTGUI {

class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    void remember() { ++references; }
    void forget() {
        if (--references == 0) delete this;
    }
    int32_t getNbReference() const { return references; }

private:
    int32_t references = 1;
};

// Holds one reference to a CBaseObject (or null).
template <typename T>
class SharedPointer {
public:
    SharedPointer() = default;
    SharedPointer(T* object, bool takeOwnership = false) : ptr(object) {
        if (ptr && !takeOwnership) ptr->remember();
    }
    SharedPointer(const SharedPointer& other) : SharedPointer(other.ptr) {}
    SharedPointer(SharedPointer&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    ~SharedPointer() {
        if (ptr) ptr->forget();
    }
    SharedPointer& operator=(SharedPointer other) {
        std::swap(ptr, other.ptr);
        return *this;
    }
    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    operator T*() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    T* ptr = nullptr;
};

// Adopts the creator's reference of a new object.
template <typename T>
SharedPointer<T> makeOwned(T* object) {
    return SharedPointer<T>(object, true);
}

} // namespace VSTGUI
