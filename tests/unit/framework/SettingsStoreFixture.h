#pragma once
// A test fixture for the settings store: a scratch key that is the program's registry key for
// the length of one test, and raw access to the values below it, to see exactly what the store
// wrote and to plant what it must read.
#include "framework/FormManager.h"
#include "support/TestSupport.h"
#include "win/Form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace settingstest {

using Bytes = std::vector<BYTE>;

inline Bytes ByteList(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values) out.push_back(static_cast<BYTE>(v));
    return out;
}

inline Bytes DwordBytes(DWORD value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    return Bytes(p, p + sizeof(value));
}

// UTF-16 text with its terminating zero, as REG_SZ data is stored.
inline Bytes TextBytes(const std::wstring& text)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
    return Bytes(p, p + (text.size() + 1) * sizeof(wchar_t));
}

struct RawValue {
    bool Exists = false;
    DWORD Type = REG_NONE;
    Bytes Data;
};

inline RawValue ReadRaw(HKEY root, const std::wstring& path, const std::wstring& name)
{
    RawValue v;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &v.Type, nullptr, &size) == ERROR_SUCCESS) {
        v.Data.resize(size);
        v.Exists = RegQueryValueExW(key, name.c_str(), nullptr, &v.Type, v.Data.data(), &size) == ERROR_SUCCESS;
        v.Data.resize(size);
    }
    RegCloseKey(key);
    return v;
}

// Creates the key if need be and stores the value exactly as given.
inline void PutRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const Bytes& data)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    LONG rc = RegSetValueExW(key, name.c_str(), 0, type, data.empty() ? nullptr : data.data(),
                             static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    ASSERT_EQ(rc, ERROR_SUCCESS);
}

inline bool KeyPresent(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Deletes a key with everything below it, and its parent when that is left empty.
inline void DeleteKeyTree(HKEY root, const std::wstring& path)
{
    RegDeleteTreeW(root, path.c_str());
    RegDeleteKeyW(root, path.c_str());
    size_t slash = path.rfind(L'\\');
    if (slash != std::wstring::npos) RegDeleteKeyW(root, path.substr(0, slash).c_str());
}

// The program's registry key is a fresh scratch key below HKEY_CURRENT_USER during the test;
// the same relative path below HKEY_LOCAL_MACHINE is removed afterwards, in case the test
// planted or wrote anything there.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedKey = ProgramRegistryKey();
        SetProgramRegistryKey(Scratch.Path());
    }
    void TearDown() override
    {
        SetProgramRegistryKey(FSavedKey);
        DeleteKeyTree(HKEY_LOCAL_MACHINE, Scratch.Path());
    }

    // The program key, or a key below it.
    std::wstring KeyPath(const std::wstring& below = L"") const
    {
        return below.empty() ? Scratch.Path() : Scratch.Path() + L"\\" + below;
    }
    RawValue Raw(const std::wstring& below, const std::wstring& name, HKEY root = HKEY_CURRENT_USER) const
    {
        return ReadRaw(root, KeyPath(below), name);
    }
    void Put(const std::wstring& below, const std::wstring& name, DWORD type, const Bytes& data,
             HKEY root = HKEY_CURRENT_USER) const
    {
        PutRaw(root, KeyPath(below), name, type, data);
    }
    void PutDword(const std::wstring& below, const std::wstring& name, DWORD value,
                  HKEY root = HKEY_CURRENT_USER) const
    {
        Put(below, name, REG_DWORD, DwordBytes(value), root);
    }

    orbtest::ScratchKey Scratch;

private:
    std::wstring FSavedKey;
};

// A plain form at known bounds, its window created but not shown.
class PlacementForm : public TForm {
public:
    PlacementForm() : TForm(nullptr)
    {
        SetBounds(100, 120, 300, 200);
        FinishCreate();
    }
};

struct FreeComponent {
    void operator()(TComponent* c) const { TComponent::Free(c); }
};
using FormPtr = std::unique_ptr<PlacementForm, FreeComponent>;

inline FormPtr MakeForm()
{
    FormPtr form(new PlacementForm);
    form->Handle();
    return form;
}

inline RECT WindowRect(TForm& form)
{
    RECT r{};
    GetWindowRect(form.Handle(), &r);
    return r;
}

}  // namespace settingstest

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
