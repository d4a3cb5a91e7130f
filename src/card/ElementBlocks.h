// The block references each kind of record holds, by role, as they stand in the raw
// image (so after a save they show where the blocks were written).
#pragma once

#include "card/BaseData.h"

#include <string>
#include <vector>

struct ElementBlock {
  std::string role;  // "image", "mask", "frame0.image" ...
  DWORD size;
  DWORD offset;
};

// The blocks of the element's record, in record order. References that do not lie
// inside the record are left out.
std::vector<ElementBlock> ListElementBlocks(const CBaseData* pElement);
