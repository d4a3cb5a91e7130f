// The element part of zinnia info: the element chain, the editable list and the
// outcome of opening the card in the editor.
#pragma once

#include "zinnia/headless_card.h"

namespace zinnia {

// "  \"elements\": [...],\n  \"editable\": [...],\n  \"load\": {...}\n"
void PrintElementsJson(const HeadlessCard& card);
// A table of the elements and a line for the outcome.
void PrintElementTable(const HeadlessCard& card);

}  // namespace zinnia
