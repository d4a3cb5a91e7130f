// Quantisation through a quantizer that lives as long as its caller wants: pictures
// made one after another in the same palette share the nearest colours it has cached.
#pragma once

#include "draw/Draw.h"

namespace draw {

// As Quantize without dithering, with the nearest colours looked up through q.
IndexedImage QuantizeWith(const Canvas& canvas, Quantizer& q, Rgb clear = {255, 255, 255});

}  // namespace draw
