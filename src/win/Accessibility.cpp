#include "win/Accessibility.h"

#include "win/AccessibleObject.h"

#include <oleacc.h>

#include <string>

namespace {

// The accessibility libraries, loaded from the system folder when a screen reader first asks:
// linked at start-up, they cost every start their loading, and most starts are never read.
struct AccessibilityLibraries {
    decltype(&CreateStdAccessibleObject) CreateStandard = nullptr;
    decltype(&LresultFromObject) Result = nullptr;
    decltype(&SysAllocStringLen) AllocString = nullptr;
    bool Loaded() const { return CreateStandard && Result && AllocString; }
};

const AccessibilityLibraries& Libraries()
{
    static const AccessibilityLibraries libraries = [] {
        AccessibilityLibraries l;
        wchar_t system[MAX_PATH] = {};
        const UINT n = GetSystemDirectoryW(system, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return l;
        const std::wstring folder(system, n);
        HMODULE oleacc = LoadLibraryW((folder + L"\\oleacc.dll").c_str());
        HMODULE oleaut = LoadLibraryW((folder + L"\\oleaut32.dll").c_str());
        if (!oleacc || !oleaut) return l;
        l.CreateStandard = reinterpret_cast<decltype(&CreateStdAccessibleObject)>(
            reinterpret_cast<void*>(GetProcAddress(oleacc, "CreateStdAccessibleObject")));
        l.Result = reinterpret_cast<decltype(&LresultFromObject)>(
            reinterpret_cast<void*>(GetProcAddress(oleacc, "LresultFromObject")));
        l.AllocString = reinterpret_cast<decltype(&SysAllocStringLen)>(
            reinterpret_cast<void*>(GetProcAddress(oleaut, "SysAllocStringLen")));
        return l;
    }();
    return libraries;
}

// The text without its accelerator mark: "&Datei" reads "Datei", "&&" reads "&".
std::wstring WithoutAccelerator(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        result += text[i];
    }
    return result;
}

// The standard object of the client area with the control's role and name. It asks the
// window for the control each time, because a reader may hold the object longer than the
// control lives; once the window is gone the standard object's answers stand.
class TControlAccessible final : public TStandardAccessible {
public:
    TControlAccessible(HWND wnd, IAccessible* standard, long role) : TStandardAccessible(standard), FWnd(wnd), FRole(role)
    {
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        TWinControl* control = ChildId(child) == CHILDID_SELF ? TWinControl::FromHandle(FWnd) : nullptr;
        if (!control) return Standard().get_accName(child, name);
        return AnswerText(AccessibleName(*control), name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (ChildId(child) != CHILDID_SELF) return Standard().get_accRole(child, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = FRole;
        return S_OK;
    }

private:
    HWND FWnd;
    long FRole;
};

}  // namespace

HRESULT STDMETHODCALLTYPE TStandardAccessible::QueryInterface(REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TStandardAccessible::AddRef() { return InterlockedIncrement(&FRefs); }

ULONG STDMETHODCALLTYPE TStandardAccessible::Release()
{
    ULONG refs = InterlockedDecrement(&FRefs);
    if (refs == 0) delete this;
    return refs;
}

HRESULT STDMETHODCALLTYPE TStandardAccessible::GetTypeInfoCount(UINT* count)
{
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

TStandardAccessible::~TStandardAccessible() { FStandard->Release(); }

IAccessible* NewStandardAccessible(HWND wnd)
{
    const AccessibilityLibraries& libraries = Libraries();
    if (!libraries.Loaded()) return nullptr;
    IAccessible* standard = nullptr;
    if (FAILED(libraries.CreateStandard(wnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))))
        return nullptr;
    return standard;
}

LRESULT HandOverAccessible(TStandardAccessible* object, WPARAM wParam)
{
    // The libraries are loaded: the object was made with the standard one.
    LRESULT result = Libraries().Result(IID_IAccessible, wParam, object);
    // The result holds its own reference when it succeeded; ours goes either way. A failure is
    // a negative error code.
    object->Release();
    return result > 0 ? result : 0;
}

HRESULT AnswerText(const std::wstring& value, BSTR* text)
{
    if (!text) return E_POINTER;
    if (value.empty()) {
        *text = nullptr;
        return S_FALSE;
    }
    // Asked only of an object made with the libraries loaded.
    *text = Libraries().AllocString(value.data(), static_cast<UINT>(value.size()));
    return *text ? S_OK : E_OUTOFMEMORY;
}

long ChildId(const VARIANT& child) { return child.vt == VT_I4 ? child.lVal : -1; }

bool IsClientObjectQuestion(const TMessage& m)
{
    // The object identifier is a 32-bit value, whatever the width of the parameter.
    return static_cast<LONG>(static_cast<DWORD>(m.LParam)) == OBJID_CLIENT;
}

std::wstring AccessibleName(const TWinControl& control)
{
    if (!control.Hint().empty()) return control.Hint();
    return WithoutAccelerator(control.Caption());
}

bool AnswerAccessibleObject(TWinControl& control, TMessage& m, long role)
{
    if (!IsClientObjectQuestion(m) || !control.HandleAllocated()) return false;
    HWND wnd = control.HandleIfAllocated();
    IAccessible* standard = NewStandardAccessible(wnd);
    if (!standard) return false;
    m.Result = HandOverAccessible(new TControlAccessible(wnd, standard, role), m.WParam);
    return m.Result != 0;
}

void NotifyAccessibleEvent(const TWinControl& control, DWORD event, long child)
{
    if (control.HandleAllocated()) NotifyWinEvent(event, control.HandleIfAllocated(), OBJID_CLIENT, child);
}
