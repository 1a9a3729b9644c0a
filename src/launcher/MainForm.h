#pragma once
// The launcher window.
#include "win/Form.h"

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& params) override;
};
