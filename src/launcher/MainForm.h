#pragma once
// The launcher window.
#include "win/Form.h"

#include <string>

class TFormManager;

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* AOwner);

    TFormManager* FormManager1;

    // The program tree's root identifier ("rfPrograms" or "rfCommonPrograms").
    const std::wstring& TreeRoot() const { return FTreeRoot; }
    void SetTreeRoot(const std::wstring& root) { FTreeRoot = root; }

protected:
    void CreateParams(TCreateParams& params) override;

private:
    std::wstring FTreeRoot = L"rfCommonPrograms";
};
