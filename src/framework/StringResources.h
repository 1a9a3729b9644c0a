#pragma once
// How a text from the language library reaches a component: one row per class, each a small
// function that does nothing for a component of another class. Two tables use the rows: the
// form manager's (identifier from its control table) and the language manager's (identifier
// from the component's Tag).
#include <cstdint>
#include <string>

class TComponent;

// A component's identifier and its text in the current language (never empty here). Rows of
// item lists take the texts of Id + 1, Id + 2, ... for the items after the first.
struct TResourceText {
    std::int32_t Id;
    std::wstring Text;
};

// The text of an identifier in the current language; empty when there is none.
std::wstring ResourceText(std::int32_t Id);

// Applies every row of the form manager's table whose class the component belongs to.
void ApplyTableText(TComponent* Component, const TResourceText& Text);
// Applies every row of the tag-based table: plain captions, no caption and hint split.
void ApplyTagText(TComponent* Component, const TResourceText& Text);
