#include "win/Accessibility.h"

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

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The standard object of the client area with the control's role and name. It asks the
// window for the control each time, because a reader may hold the object longer than the
// control lives; once the window is gone the standard object's answers stand.
class TControlAccessible final : public IAccessible {
public:
    TControlAccessible(HWND wnd, IAccessible* standard, long role) : FWnd(wnd), FStandard(standard), FRole(role) {}
    TControlAccessible(const TControlAccessible&) = delete;
    TControlAccessible& operator=(const TControlAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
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
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FRefs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG refs = InterlockedDecrement(&FRefs);
        if (refs == 0) delete this;
        return refs;
    }

    // Readers use the interface's own methods, never late binding.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        TWinControl* control = IsSelf(child) ? TWinControl::FromHandle(FWnd) : nullptr;
        if (!control) return FStandard->get_accName(child, name);
        if (!name) return E_POINTER;
        const std::wstring text = AccessibleName(*control);
        // The libraries are loaded: this object was made with them.
        *name = text.empty() ? nullptr : Libraries().AllocString(text.data(), static_cast<UINT>(text.size()));
        return text.empty() ? S_FALSE : (*name ? S_OK : E_OUTOFMEMORY);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!IsSelf(child)) return FStandard->get_accRole(child, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = FRole;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return FStandard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return FStandard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return FStandard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return FStandard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return FStandard->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return FStandard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return FStandard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return FStandard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override
    {
        return FStandard->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return FStandard->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return FStandard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return FStandard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return FStandard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return FStandard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return FStandard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override
    {
        return FStandard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return FStandard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~TControlAccessible() { FStandard->Release(); }

    LONG FRefs = 1;
    HWND FWnd;
    IAccessible* FStandard;
    long FRole;
};

}  // namespace

std::wstring AccessibleName(const TWinControl& control)
{
    if (!control.Hint().empty()) return control.Hint();
    return WithoutAccelerator(control.Caption());
}

bool AnswerAccessibleObject(TWinControl& control, TMessage& m, long role)
{
    // The object identifier is a 32-bit value, whatever the width of the parameter.
    if (static_cast<LONG>(static_cast<DWORD>(m.LParam)) != OBJID_CLIENT || !control.HandleAllocated()) return false;
    HWND wnd = control.HandleIfAllocated();
    const AccessibilityLibraries& libraries = Libraries();
    if (!libraries.Loaded()) return false;
    IAccessible* standard = nullptr;
    if (FAILED(libraries.CreateStandard(wnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))) ||
        !standard)
        return false;
    auto object = new TControlAccessible(wnd, standard, role);
    m.Result = libraries.Result(IID_IAccessible, m.WParam, object);
    // The result holds its own reference when it succeeded; ours goes either way. A failure
    // (a negative error code) leaves the question to the default handling.
    object->Release();
    if (m.Result > 0) return true;
    m.Result = 0;
    return false;
}
