#pragma once
// Forms: top-level windows owned by the application's owner window, shown modelessly or in a
// modal run that ends when ModalResult becomes non-zero.
#include "win/Control.h"

#include <functional>
#include <memory>

class TPreparedFrame;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIconBits : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poScreenCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Ends the building of a form: the design is scaled to the screen's pixel density, every
    // component gets Loaded (once), then OnCreate runs. A derived form calls it at the end of
    // its constructor.
    void FinishCreate();
    bool Created() const { return FCreated; }

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool visible) override;
    // Shows the form modally; returns the modal result once the run has ended.
    TModalResult ShowModal();
    // Closes the form: in a modal run, sets ModalResult to cancel; otherwise runs OnClose and
    // hides the form (ending the program for the main form).
    void Close();
    // A form shown again and again (a launcher that stays) can show in one frame: drawn whole
    // while it is hidden (PrepareFrame, in an idle moment), and put on the screen in one copy as
    // it shows, as long as nothing it shows changed since (TPreparedFrame).
    void SetShowsInOneFrame(bool value);
    bool ShowsInOneFrame() const { return FFrame != nullptr; }
    void PrepareFrame();
    bool FramePrepared() const;
    // While the form shows, settled: keeps what of it the frame cannot draw (TPreparedFrame);
    // false when that has to wait (the pointer over it, the form not in front).
    bool KeepFrameParts();
    bool FramePartsKept() const;
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    bool Modal() const { return FModal; }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style) { FBorderStyle = style; }
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons) { FBorderIcons = icons; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    // With KeyPreview on, the form sees the keys (WM_KEYDOWN) and characters (WM_CHAR) typed in
    // its controls before they do, and before Enter, Esc and Tab act as dialog keys: its
    // OnKeyDown and OnKeyPress fire first, and a key or character that they set to 0 goes no
    // further.
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    // The preview of a key or character message for a window of the form other than the form's
    // own; true when the form took it.
    bool PreviewKey(const MSG& msg);
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    int PixelsPerInch() const { return FPixelsPerInch; }
    // Lays the form out at the density of its monitor as it is now, when that is another than
    // the form's (the density changed while the form was hidden, which tells it nothing): its
    // controls, fonts and client size scaled as a move to such a monitor scales them.
    void FollowMonitorDpi();
    // A 96-DPI design distance in this form's pixels.
    int Scale(int designPixels) const { return MulDiv(designPixels, FPixelsPerInch, 96); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // Enter, Esc and Tab for the form's controls; true when the key was used.
    bool DialogKey(WORD key, TShiftState shift);
    void FocusChanged(TWinControl* control);
    void SelectNext(bool forward);
    void ScaleBy(int multiplier, int divider) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;
    void BeforeDestruction() override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);

private:
    void CloseModal();
    void RestoreFocus();
    // Scales the controls and fonts to the density; false when the form has it already.
    bool ChangePixelsPerInch(int dpi);

    bool FCreated = false;
    bool FModal = false;
    TModalResult FModalResult = mrNone;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDesigned;
    bool FKeyPreview = false;
    TWinControl* FActiveControl = nullptr;
    int FPixelsPerInch = 96;
    std::unique_ptr<TPreparedFrame> FFrame;
};
