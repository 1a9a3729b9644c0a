#include "win/Component.h"

#include "win/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <windows.h>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner) {
        if (FOwner->Loading()) FState |= csLoading;
        FOwner->InsertComponent(this);
    }
}

TComponent::~TComponent()
{
    FState |= csDestroying;
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Free(TComponent* component)
{
    if (!component) return;
    if (!component->Destroying()) component->BeforeDestruction();
    delete component;
}

void TComponent::BeforeDestruction()
{
    FState |= csDestroying;
    for (TComponent* c : FComponents)
        if (!c->Destroying()) c->BeforeDestruction();
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount()) RaiseListIndexError(index);
    return FComponents[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::wstring& name) const
{
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->Name(), name)) return c;
    return nullptr;
}

void TComponent::Loaded() { FState &= ~csLoading; }

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        last->FOwner = nullptr;
        Free(last);
    }
}

void TComponent::InsertComponent(TComponent* component) { FComponents.push_back(component); }

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end()) FComponents.erase(it);
}

std::wstring ClassNameOf(const TObject* object)
{
    if (!object) return L"nil";
    return ClassNameFromTypeName(typeid(*object).name());
}

std::wstring ClassNameFromTypeName(const char* typeName)
{
    // The compiler names a class by the length-prefixed parts of its scope, nested ones between
    // N and E ("9TMainForm", "N12_GLOBAL__N_15TFakeE"). The class's own name is the last part;
    // reading the parts is all a class name takes, where the runtime's full demangler would add
    // tens of kilobytes to every program.
    const char* p = typeName;
    if (*p == 'N') ++p;
    std::string last;
    while (*p >= '0' && *p <= '9') {
        char* end = nullptr;
        unsigned long length = std::strtoul(p, &end, 10);
        if (length == 0 || std::strlen(end) < length) break;
        last.assign(end, length);
        p = end + length;
    }
    if (last.empty()) last = typeName;
    return std::wstring(last.begin(), last.end());
}

void RaiseCannotAssign(const TObject* Source, const TObject* Dest)
{
    throw EInvalidOperation(FormatText(L"%ls kann nicht zu %ls zugewiesen werden", ClassNameOf(Source).c_str(),
                                       ClassNameOf(Dest).c_str()));
}

bool SameTextAscii(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - 32);
        if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}
