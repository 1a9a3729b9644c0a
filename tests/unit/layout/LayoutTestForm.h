#pragma once
// A form built the way the programs build theirs: the constructor creates the components, sets
// the design client size, hands the size manager its design lines and finishes the form; the
// form's resize event runs the layout, as the launcher's FormResize does.
#include "layout/SizeManager.h"
#include "win/Control.h"
#include "win/Form.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace layouttest {

class LayoutForm : public TForm {
public:
    using Builder = std::function<void(LayoutForm&)>;

    LayoutForm(int clientWidth, int clientHeight, const std::vector<std::wstring>& lines, const Builder& build)
        : TForm(nullptr)
    {
        SizeManager1 = CreateNamed<TSizeManager>(this, L"SizeManager1");
        build(*this);
        SetClientSize(clientWidth, clientHeight);
        SizeManager1->SetDesignData(lines);
        OnResize = [this](TObject*) { SizeManager1->ResizeForm(); };
        FinishCreate();
    }

    // A control of the design, placed in the given container (the form when none).
    template <class T>
    T* Add(const std::wstring& name, int left, int top, int width, int height, TWinControl* parent = nullptr)
    {
        T* control = CreateNamed<T>(this, name);
        control->SetParent(parent ? parent : this);
        control->SetBounds(left, top, width, height);
        return control;
    }

    TControl* ControlNamed(const std::wstring& name) const { return dynamic_cast<TControl*>(FindComponent(name)); }

    TSizeManager* SizeManager1 = nullptr;
};

struct FreeComponent {
    void operator()(TComponent* component) const { TComponent::Free(component); }
};
using FormPtr = std::unique_ptr<LayoutForm, FreeComponent>;

inline FormPtr MakeForm(int clientWidth, int clientHeight, const std::vector<std::wstring>& lines,
                        const LayoutForm::Builder& build)
{
    return FormPtr(new LayoutForm(clientWidth, clientHeight, lines, build));
}

// For test messages: non-ASCII characters become '?'.
inline std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

struct Bounds {
    int Left, Top, Width, Height;
    bool operator==(const Bounds& o) const
    {
        return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Bounds& b)
{
    return os << "(" << b.Left << ", " << b.Top << ", " << b.Width << " x " << b.Height << ")";
}
inline Bounds BoundsOf(const TControl* c) { return Bounds{c->Left(), c->Top(), c->Width(), c->Height()}; }

// A control without a window that records every change of its bounds.
class BoundsProbe : public TControl {
public:
    using TControl::TControl;
    void SetBounds(int left, int top, int width, int height) override
    {
        Changes.push_back(Bounds{left, top, width, height});
        TControl::SetBounds(left, top, width, height);
    }
    std::vector<Bounds> Changes;
};

}  // namespace layouttest
