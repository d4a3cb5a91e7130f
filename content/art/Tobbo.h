// Tobbo, the guide who walks on the rack's shelf: a little fellow in a red top hat and
// a blue jacket, drawn from a pose so that every frame is the same figure.
#pragma once

#include "draw/Draw.h"
#include "draw/Lettering.h"

namespace art {

enum class Hat { OnHead, InHand0, InHand1, Off };
enum class Mouth { Smile, Open, Grin, Oh };
enum class Eyes { Open, Happy, Wink };
enum class Prop { None, Card, Duster };

// One arm: where the hand is relative to the shoulder, and how far the elbow bends
// out (to the figure's outside for positive values).
struct Arm {
  draw::Pt hand;
  double bend = 2;
};

struct TobboPose {
  double cx = 50;      // middle of the figure
  double feetY = 114;  // where the soles stand
  int facing = 0;      // -1 left, 0 towards the viewer, +1 right
  // Index 0 is the limb on the viewer's left, 1 on the right.
  double footX[2] = {-7, 7};   // feet relative to cx
  double footLift[2] = {0, 0};
  Arm arms[2] = {{{-4, 25}, 2}, {{4, 25}, 2}};
  double bob = 0;        // the whole body (not the feet) moves down by this
  double headDx = 0, headDy = 0;
  double lookX = 0, lookY = 0;  // where the pupils look, -1..1
  Hat hat = Hat::OnHead;
  double hatLift = 0;    // a hat in the hand is held this far above the hand
  Mouth mouth = Mouth::Smile;
  Eyes eyes = Eyes::Open;
  Prop prop = Prop::None;
  int propHand = 1;
  double propDegrees = 0;
};

// Draws the figure on the canvas.
void DrawTobbo(draw::Canvas& canvas, const TobboPose& pose);

// The guide's frames by name: "still", "point", "left000" .. "left008", "right000" ..
// "right008", "idlea000" .. "idlec004". Walk, still and point frames are 120 x 120
// with the figure's middle at x 50 and the soles at y 114; idle frames are 300 x 140
// with the figure's middle at x 140 (the same place on the shelf, drawn 90 pixels
// further left and 20 higher) and room to play in the cells on either side. The font
// letters the words of the welcome.
draw::Canvas TobboFrame(const char* sequence, int index, const draw::Font& font);

}  // namespace art
