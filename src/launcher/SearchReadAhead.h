#pragma once
// Reads ahead what the search needs while the launcher is idle after its first paint: a moment
// after each showing, once nothing of the program's windows waits to be painted, the reading
// runs (the search then only checks at the first key that the folders are unchanged). A key
// typed before then reads the folders itself, as it would without this; the first paint never
// waits for the reading.
#include "win/Timer.h"

#include <functional>

class TWinControl;

class TSearchReadAhead {
public:
    // Quiet is how long after the showing the reading may start at the earliest.
    TSearchReadAhead(TWinControl& window, std::function<void()> read, unsigned quiet = DefaultQuiet);
    TSearchReadAhead(const TSearchReadAhead&) = delete;
    TSearchReadAhead& operator=(const TSearchReadAhead&) = delete;

    // At each showing of the window.
    void Start();
    bool Pending() const { return FTimer.Enabled(); }

    // Long enough that a bench or a user watching for the first paint finds the window taking
    // messages at once; short against the time to the first key.
    static constexpr unsigned DefaultQuiet = 250;

private:
    void Tick();
    TWinControl& FWindow;
    std::function<void()> FRead;
    TTimer FTimer;
};
