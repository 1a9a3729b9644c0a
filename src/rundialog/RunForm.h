#pragma once
// The run dialog window.
#include "win/Form.h"

class TRunForm : public TForm {
public:
    explicit TRunForm(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& params) override;
};
