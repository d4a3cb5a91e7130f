// The rack's resources: MAIN_MENU, SEL_CARDS_MENU and the two arrow bitmaps.
#pragma once

#include <win16/resources.h>

// Registers them with the platform's resource registry (called by the program's
// resource registration at start-up).
void RegisterRackResources();

// The arrow pictures as rows of '.' (white, colour 0) and '#' (black, colour 1), top row
// first, 32 x 16.
std::vector<std::string> LeftArrowRows();
std::vector<std::string> RightArrowRows();
