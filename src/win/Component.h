#pragma once
// The root classes: TObject, and TComponent with name, tag, owner and owned components.
#include <functional>
#include <string>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Component states that the layer keeps (a small set, as bits).
enum TComponentStateBits : unsigned {
    csLoading = 1u << 0,     // created as part of a form that is still being built
    csDestroying = 1u << 1,  // being freed: no more events
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // Frees a component: the whole object takes part (windows are destroyed while the
    // derived parts still exist), then it is deleted. Owners free their components this way.
    static void Free(TComponent* component);

    const std::wstring& Name() const { return FName; }
    void SetName(const std::wstring& name) { FName = name; }
    long Tag() const { return FTag; }
    void SetTag(long tag) { FTag = tag; }
    TComponent* Owner() const { return FOwner; }
    unsigned ComponentState() const { return FState; }
    bool Loading() const { return (FState & csLoading) != 0; }
    bool Destroying() const { return (FState & csDestroying) != 0; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;
    // The owned component with this name, letter case ignored; null when there is none.
    TComponent* FindComponent(const std::wstring& name) const;

    // Called once after the form that owns the component has been built.
    virtual void Loaded();
    // Called by the owning form, and on the form itself, when the form's pixel density changes
    // (a move to a monitor of another density): the controls are rescaled already, and the
    // form takes its new size afterwards.
    virtual void PixelsPerInchChanged() {}
    // Frees every owned component, the last created first.
    void DestroyComponents();

protected:
    // Runs before deletion while the most derived object still exists.
    virtual void BeforeDestruction();

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    std::wstring FName;
    long FTag = 0;
    TComponent* FOwner;
    unsigned FState = 0;
    std::vector<TComponent*> FComponents;

    friend class TForm;
};

// Creates a component owned by AOwner and gives it its design name.
template <class T, class... Args>
T* CreateNamed(TComponent* AOwner, const std::wstring& name, Args&&... args)
{
    T* c = new T(AOwner, std::forward<Args>(args)...);
    c->SetName(name);
    return c;
}

// The class name of an object as the platform's messages show it ("nil" for none).
std::wstring ClassNameOf(const TObject* object);
// The class's own name from the compiler's name of its type (typeid(...).name()).
std::wstring ClassNameFromTypeName(const char* typeName);
// The platform's error for an Assign between classes that cannot take each other
// (EInvalidOperation "<source> kann nicht zu <dest> zugewiesen werden").
[[noreturn]] void RaiseCannotAssign(const TObject* Source, const TObject* Dest);

// Case-insensitive comparison of the ASCII letters, as the platform's name lookups use.
bool SameTextAscii(const std::wstring& a, const std::wstring& b);
// Locale-independent case-insensitive comparison of the whole text (all letters).
bool SameText(const std::wstring& a, const std::wstring& b);
