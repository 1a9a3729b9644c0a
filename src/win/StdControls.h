#pragma once
// Standard controls: label, push button and one-line edit.
#include "win/Control.h"
#include "win/Form.h"
#include "win/GraphicControl.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// A text on the parent's colour, drawn by the parent's paint (no window of its own).
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);

protected:
    void Paint() override;

private:
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
};

// The system's push button; with a modal result its click ends the form's modal run.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }

    void Click() override;
    bool DialogChar(wchar_t ch) override;
    bool TakesDialogKey(WORD key, bool focused) const override;

protected:
    void CreateParams(TCreateParams& params) override;
    bool NotifyReflect(TMessage& message) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// The system's one-line edit field.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    TNotifyEvent OnChange;
    void SelectAll();
    // bsSingle (a sunken edge) or bsNone; part of the window's frame, set before it exists.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value) { FBorderStyle = value; }

protected:
    void CreateParams(TCreateParams& params) override;
    bool NotifyReflect(TMessage& message) override;

private:
    TFormBorderStyle FBorderStyle = bsSingle;
};
