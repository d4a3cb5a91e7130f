// Change and Take on picture and animation items: the camera's live picture over the
// area the item replaces, and its latest frame merged into the item's picture.
#pragma once

#include "card/BaseData.h"

// Change: "&Take" replaces "Ch&ange", "C&hoose" is disabled and the preview covers
// the area (the area mask's bounds, or the element's rectangle). Nothing without a
// camera.
void ChangeToCamera(CBaseData* pElement);
// Take: the buttons back, the latest frame (when there is one) in the card palette
// anchored at the area's top-left corner and merged into the picture through the area
// mask, the preview stopped. Nothing without a camera. TRUE when a frame was merged.
BOOL TakeCameraFrame(CBaseData* pElement);
// EndEdit of a picture or animation item: the preview stops.
void StopCameraPreview(CBaseData* pElement);
