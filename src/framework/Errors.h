#pragma once
// Error numbers with texts, as the framework's objects record them: nothing is raised or shown;
// the caller asks for the number or its text when it cares.
#include "win/Component.h"

#include <cstdint>
#include <string>

class TError : public TObject {
public:
    std::int32_t Number() const { return FNumber; }
    void SetNumber(std::int32_t value) { FNumber = value; }

    // Records the outcome of an operation: no error unless iserr, else errcode.
    virtual void MakeError(bool iserr, std::int32_t errcode) = 0;
    // The text of an error number.
    virtual std::wstring ErrorInfo(std::int32_t errcode) = 0;
    // The text of the current number.
    virtual std::wstring LastErrorInfo() = 0;

protected:
    std::int32_t FNumber = 0;
};

// The errors of the library manager. Their texts are the program's own string resources whose
// identifier is the error number (its absolute value); neither program carries any, so the
// texts are empty.
class TLibraryError : public TError {
public:
    void MakeError(bool iserr, std::int32_t errcode) override;
    std::wstring ErrorInfo(std::int32_t errcode) override;
    std::wstring LastErrorInfo() override;
};
