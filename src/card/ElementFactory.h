// The element factory: atom type -> element class.
#pragma once

#include "card/BaseData.h"

#include <memory>

// A new element of the type's class, constructed with every field at its start value;
// null for a type outside the table (such records are skipped) or without memory.
std::unique_ptr<CBaseData> MakeElement(WORD nType);
