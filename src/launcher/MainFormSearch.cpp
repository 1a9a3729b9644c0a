// The launcher's search: made at the first key, or a moment after the window has been painted
// to read the Programs folders ahead of the first key.
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/SearchReadAhead.h"

TProgramSearch& TMainForm::SearchNeeded()
{
    // The search reaches the window only through what it needs of it.
    if (!FSearch) FSearch = std::make_unique<TProgramSearch>(static_cast<TSearchHost&>(*this));
    return *FSearch;
}

void TMainForm::CreateSearchReadAhead()
{
    FReadAhead = std::make_unique<TSearchReadAhead>(*this, [this] { SearchNeeded().ReadAhead(); });
}
