#pragma once
// Ownership of COM interfaces and of the shell's item ID lists (freed with CoTaskMemFree).
#include <objbase.h>
#include <shtypes.h>

#include <memory>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr()
    {
        if (FPtr) FPtr->Release();
    }
    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T** put() { return &FPtr; }
    void** put_void() { return reinterpret_cast<void**>(&FPtr); }
    explicit operator bool() const { return FPtr != nullptr; }

private:
    T* FPtr = nullptr;
};

struct CoTaskFree {
    void operator()(void* p) const { CoTaskMemFree(p); }
};
using ChildID = std::unique_ptr<ITEMID_CHILD, CoTaskFree>;
using AbsoluteID = std::unique_ptr<ITEMIDLIST_ABSOLUTE, CoTaskFree>;
