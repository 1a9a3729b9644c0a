#pragma once

// Restores a flag when a scope ends, however it ends. The parts of the list view mark with it
// what keeps its redraws and events quiet (painting, completing items, setting marks itself),
// so that an exception from a handler cannot leave such a state behind.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~FlagScope() { FFlag = FOld; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};
