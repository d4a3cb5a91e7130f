// Drawing Tobbo from a pose, and the poses of his frames.
#include "art/Tobbo.h"

#include <cmath>
#include <cstring>
#include <string>

#include "art/ArtStyle.h"

namespace art {
namespace {

using draw::Canvas;
using draw::Paint;
using draw::Pt;
using draw::Rgb;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLine = 1.6;  // outline width of the figure

Rgb Skin() { return RampColour(Ramp::Skin, 9); }
// The limbs on the far side use the step below these, Azure 4 against Jacket() and Indigo 2
// against Trousers(), so a change here needs one there.
Rgb Jacket() { return RampColour(Ramp::Azure, 5); }
Rgb Trousers() { return RampColour(Ramp::Indigo, 3); }
Rgb Shoe() { return RampColour(Ramp::Skin, 2); }

// x and brimY give the middle of the brim, so the same hat fits a head or a hand. The brim is
// drawn last and covers the lower edges of crown and band.
void DrawHat(Canvas& c, double x, double brimY, int facing) {
  const double lean = facing * 1.0;
  c.FillOutlined(draw::RoundRect(x - 11.5 + lean, brimY - 19, 23, 19.5, 3),
                 Paint::Linear({x - 11, 0}, RampColour(Ramp::Red, 6), {x + 11, 0}, RampColour(Ramp::Red, 4)),
                 Ink(), kLine);
  c.Fill(draw::Rect(x - 11.5 + lean, brimY - 6.5, 23, 4.5), RampColour(Ramp::Yellow, 7));
  c.FillOutlined(draw::Ellipse(x, brimY, 19, 4.2), RampColour(Ramp::Red, 4), Ink(), kLine);
}

void DrawDuster(Canvas& c, Pt hand, double degrees) {
  // Taking off 90 makes 0 degrees point straight up, with negative values leaning left. At -60 the
  // tip lies 26 left of and 15 above the hand; at -100 it dips 5 below it.
  const double a = (degrees - 90) * kPi / 180;
  const Pt tip = {hand.x + std::cos(a) * 30, hand.y + std::sin(a) * 30};
  c.FillOutlined(draw::Stroke({hand, tip}, 3), RampColour(Ramp::Skin, 3), Ink(), 1.0);
  static constexpr Ramp kFeathers[] = {Ramp::Pink, Ramp::Yellow, Ramp::Sky, Ramp::Pink, Ramp::Violet};
  for (int i = 0; i < 5; ++i) {
    // The five feathers fan out 0.66 radians, about 38 degrees, to each side of the stick's
    // direction.
    const double fa = a + (i - 2) * 0.33;
    const Pt f = {tip.x + std::cos(fa) * 9, tip.y + std::sin(fa) * 9};
    c.FillOutlined(draw::Ellipse(f.x, f.y, 10, 4, fa * 180 / kPi), RampColour(kFeathers[i], 8), Ink(), 1.0);
  }
}

// A sleeve from the shoulder to the hand, the prop it holds, and the glove.
void DrawArm(Canvas& c, const TobboPose& p, int side, Pt shoulder, bool far) {
  // The hand is an offset from the shoulder, so an arm follows the body's bob and turn without a
  // change to the pose.
  const Arm& arm = p.arms[side];
  const Pt hand = {shoulder.x + arm.hand.x, shoulder.y + arm.hand.y};
  const double dx = hand.x - shoulder.x, dy = hand.y - shoulder.y, len = std::hypot(dx, dy);
  const double out = side == 0 ? -1 : 1;
  Pt elbow = {(shoulder.x + hand.x) / 2, (shoulder.y + hand.y) / 2};
  // A hand exactly on the shoulder has no direction to bend in; the elbow then stays there and the
  // division by len is avoided.
  if (len > 1e-6) {
    // Bend away from the body: the normal that points to the figure's outside.
    double nx = -dy / len, ny = dx / len;
    if (nx * out < 0) nx = -nx, ny = -ny;
    // For arm 1 with hand (14, -18) and bend 4 the middle is (7, -9) and the normal about (0.79,
    // 0.61), which puts the elbow near (10.2, -6.5). A negative bend moves it to the opposite
    // side.
    elbow.x += nx * arm.bend, elbow.y += ny * arm.bend;
  }
  const Rgb sleeve = far ? RampColour(Ramp::Azure, 4) : Jacket();
  c.FillOutlined(draw::Stroke({shoulder, elbow, hand}, 7.5), sleeve, Ink(), kLine);
  if (p.propHand == side) {
    if (p.prop == Prop::Card) {
      // The card's centre is 13 above the hand, half its height of 26, so an upright card rests
      // its lower edge in the glove.
      DrawCard(c, hand.x, hand.y - 13, 20, 26, p.propDegrees, RampColour(Ramp::Pink, 8), 0);
    } else if (p.prop == Prop::Duster) {
      DrawDuster(c, hand, p.propDegrees);
    }
  }
  if ((p.hat == Hat::InHand0 && side == 0) || (p.hat == Hat::InHand1 && side == 1)) {
    // The brim sits hatLift above the hand, or below it when the lift is negative. DrawHead leaves
    // the hat out in these poses, so it appears once.
    DrawHat(c, hand.x, hand.y - p.hatLift, 0);
  }
  // The glove comes after sleeve, prop and hat, so that it closes over what it holds.
  c.FillOutlined(draw::Circle(hand.x, hand.y, 5.3), Paint::Radial({hand.x - 1.5, hand.y - 1.5}, 6, White(), draw::Grey(13)),
                 Ink(), kLine);
}

void DrawLeg(Canvas& c, const TobboPose& p, int side, double hipX, double hipY, bool far) {
  const double lift = p.footLift[side];
  // The ankle is measured from feetY without the bob, while the hip comes in with it: the body can
  // bounce while the feet keep their place.
  const Pt ankle = {p.cx + p.footX[side], p.feetY - 5 - lift};
  const Pt hip = {hipX, hipY};
  // A lifted foot pushes the knee forward, by 4.5 pixels for a lift of 5. Facing the viewer the
  // factor is 0 and the leg stays straight.
  Pt knee = {(hip.x + ankle.x) / 2 + p.facing * lift * 0.9, (hip.y + ankle.y) / 2};
  const Rgb cloth = far ? RampColour(Ramp::Indigo, 2) : Trousers();
  c.FillOutlined(draw::Stroke({hip, knee, ankle}, 9), cloth, Ink(), kLine);
  // Sideways both shoes point the way he faces; from the front they turn slightly outwards.
  const double toe = p.facing != 0 ? p.facing * 3.5 : (side == 0 ? -1.5 : 1.5);
  c.FillOutlined(draw::Ellipse(ankle.x + toe, p.feetY - 3.8 - lift, p.facing ? 7.5 : 6.8, 4.2),
                 Paint::Linear({0, p.feetY - 8 - lift}, RampColour(Ramp::Skin, 4), {0, p.feetY - lift}, Shoe()), Ink(),
                 kLine);
}

void DrawEye(Canvas& c, const TobboPose& p, double ex, double ey, double scale, bool happy) {
  if (happy) {
    // A closed eye is the upper part of a circle, as y grows downwards and 200 to 340 degrees lie
    // above the centre.
    c.Fill(draw::Stroke(draw::Arc(ex, ey + 2.5, 4 * scale, 200, 340), 1.9), Ink());
    return;
  }
  c.FillOutlined(draw::Ellipse(ex, ey, 4.2 * scale, 5.6), White(), Ink(), 0.9);
  // The turn of the head adds to the look: facing right with lookX at 1 moves the pupil 1.6 + 1.3
  // = 2.9 to the right.
  const double px = ex + p.lookX * 1.6 + p.facing * 1.3, py = ey + 0.8 + p.lookY * 2;
  c.Fill(draw::Ellipse(px, py, 2.7 * scale, 3.1), Ink());
  c.Fill(draw::Circle(px - 0.9, py - 1.0, 0.9), White());
}

void DrawHead(Canvas& c, const TobboPose& p, double hx, double hy) {
  const int f = p.facing;
  if (f == 0) {
    // Drawn before the face, which covers the inner part of both ears.
    for (int e : {-1, 1}) c.FillOutlined(draw::Circle(hx + e * 17, hy + 1, 4.5), Skin(), Ink(), kLine);
  } else {
    c.FillOutlined(draw::Circle(hx - f * 9, hy + 1, 4.5), Skin(), Ink(), kLine);
  }
  c.FillOutlined(draw::Circle(hx, hy, 17.5),
                 Paint::Radial({hx - 5, hy - 6}, 24, {{0, draw::Lighter(Skin(), 0.35)}, {0.6, Skin()}, {1, RampColour(Ramp::Skin, 8)}}),
                 Ink(), kLine);
  // Hair peeping out under the hat.
  const Rgb hair = RampColour(Ramp::Orange, 5);
  if (p.hat == Hat::OnHead) {
    for (int e : {-1, 1}) {
      // Seen from the side, the tuft on the side he faces is left out and the one at the back of
      // the head stays.
      if (f != 0 && e == f) continue;
      c.FillOutlined(draw::Ellipse(hx + e * 13 + f * 2, hy - 9, 4.5, 3.2, e * 30), hair, Ink(), 1.0);
    }
  } else {
    c.FillOutlined(draw::Ellipse(hx + f * 2, hy - 15, 12, 4.5), hair, Ink(), 1.0);
    c.FillOutlined(draw::Ellipse(hx + f * 2 + 3, hy - 18, 5, 3.5, -30), hair, Ink(), 1.0);
  }
  // Cheeks, eyes, nose and mouth turn with the head.
  for (int e : {-1, 1}) {
    // The cheek at the back is skipped when he is turned; the other moves 3 pixels forward.
    if (f != 0 && e == -f) continue;
    c.Fill(draw::Ellipse(hx + e * 10.5 + f * 3, hy + 6.5, 3.6, 2.4), RampColour(Ramp::Pink, 8), 0.8);
  }
  for (int e : {-1, 1}) {
    const bool farEye = f != 0 && e == -f;
    // Facing right, the near eye lies 12 right of the head's centre and the far one 1. That is 11
    // apart instead of the 13 seen from the front, and the far eye is also narrowed to 0.8.
    const double ex = hx + e * (farEye ? 4.5 : 6.5) + f * 5.5;
    // A wink closes the eye on the right of the picture, whichever way he faces.
    const bool happy = p.eyes == Eyes::Happy || (p.eyes == Eyes::Wink && e == 1);
    DrawEye(c, p, ex, hy - 2.5, farEye ? 0.8 : 1.0, happy);
  }
  const double mx = hx + f * 5, my = hy + 8;
  switch (p.mouth) {
    case Mouth::Smile:
      c.Fill(draw::Stroke(draw::Arc(mx, my - 3.5, 6.5, 25, 155), 1.8), Ink());
      break;
    case Mouth::Grin: {
      std::vector<Pt> half = draw::Arc(mx, my - 2, 7.5, 0, 180);
      // The arc of the lower half closes into a polygon, whose straight side becomes the upper
      // lip.
      c.FillOutlined(draw::Polygon(half), RampColour(Ramp::Red, 2), Ink(), 1.3);
      c.Fill(draw::Ellipse(mx, my + 3.5, 3.5, 1.8), RampColour(Ramp::Pink, 7));
      break;
    }
    case Mouth::Open:
      c.FillOutlined(draw::Ellipse(mx, my + 0.5, 4, 4.6), RampColour(Ramp::Red, 2), Ink(), 1.3);
      c.Fill(draw::Ellipse(mx, my + 3, 2.6, 1.5), RampColour(Ramp::Pink, 7));
      break;
    case Mouth::Oh:
      c.FillOutlined(draw::Circle(mx, my + 0.5, 2.4), RampColour(Ramp::Red, 2), Ink(), 1.2);
      break;
  }
  c.FillOutlined(draw::Circle(hx + f * 7, hy + 3.5, 3.2), RampColour(Ramp::Skin, 7), Ink(), 1.1);
  // The hat goes on last, its brim across the forehead and over the roots of the hair.
  if (p.hat == Hat::OnHead) DrawHat(c, hx + f * 1.5, hy - 12.5, f);
}

}  // namespace

void DrawTobbo(Canvas& c, const TobboPose& p) {
  const int f = p.facing;
  // A positive bob lowers the body, as y grows downwards. Hips, shoulders, trunk and head each add
  // it once to their height above feetY, so they move together.
  const double by = p.bob;
  const double hipY = p.feetY - 30 + by;
  const double shoulderY = p.feetY - 57 + by;
  // Limb 0 is the far one when he walks sideways; it is drawn first and darker.
  const double hipSpread = f ? 3 : 6;
  // Leg 0 comes first in each view, but takes the darker cloth just when he is turned.
  DrawLeg(c, p, 0, p.cx - hipSpread, hipY, f != 0);
  DrawLeg(c, p, 1, p.cx + hipSpread, hipY, false);
  // Sideways the shoulders draw together and shift towards the front: facing right they lie at -6
  // and 10 from cx, facing left at -10 and 6, and from the front at -12.5 and 12.5.
  const Pt shoulder0 = {p.cx - (f ? 8 : 12.5) + f * 2, shoulderY};
  const Pt shoulder1 = {p.cx + (f ? 8 : 12.5) + f * 2, shoulderY};
  // Sideways, the arm on the far side goes behind the body.
  const int farArm = f > 0 ? 0 : 1;
  // Which arm is far depends on the direction, 0 when he faces right and 1 when he faces left. It
  // must come before the trunk, which hides its shoulder.
  if (f != 0) DrawArm(c, p, farArm, farArm == 0 ? shoulder0 : shoulder1, true);
  const double ty = p.feetY - 45 + by;
  c.FillOutlined(draw::Ellipse(p.cx, ty, 15.5, 17.5),
                 Paint::Linear({0, ty - 17}, RampColour(Ramp::Azure, 7), {0, ty + 17}, RampColour(Ramp::Azure, 4)), Ink(),
                 kLine);
  // Collar, bow tie and buttons.
  const double nx = p.cx + f * 5;
  c.FillOutlined(draw::Polygon({{nx - 7, ty - 16}, {nx + 7, ty - 16}, {nx, ty - 9}}), White(), Ink(), 1.1);
  const Rgb tie = RampColour(Ramp::Yellow, 7);
  c.FillOutlined(draw::Polygon({{nx, ty - 12}, {nx - 6, ty - 15.5}, {nx - 6, ty - 8.5}}), tie, Ink(), 1.1);
  c.FillOutlined(draw::Polygon({{nx, ty - 12}, {nx + 6, ty - 15.5}, {nx + 6, ty - 8.5}}), tie, Ink(), 1.1);
  c.FillOutlined(draw::Circle(nx, ty - 12, 1.8), RampColour(Ramp::Orange, 6), Ink(), 0.8);
  for (double y : {ty - 3.0, ty + 6.0}) c.FillOutlined(draw::Circle(nx + f * 1.5, y, 1.7), tie, Ink(), 0.8);

  // The head comes after the trunk and before the front arms, so a raised hand or a card passes in
  // front of the face.
  DrawHead(c, p, p.cx + f * 2.5 + p.headDx, p.feetY - 79 + by + p.headDy);
  if (f == 0) {
    DrawArm(c, p, 0, shoulder0, false);
    DrawArm(c, p, 1, shoulder1, false);
  } else {
    const int nearArm = 1 - farArm;
    DrawArm(c, p, nearArm, nearArm == 0 ? shoulder0 : shoulder1, false);
  }
}

namespace {

constexpr int kWalkFrames = 9;

TobboPose Walk(int facing, int i) {
  TobboPose p;
  p.facing = facing;
  // Nine frames share one full turn, 40 degrees each. Frame 9 would equal frame 0, so the walk
  // repeats without a jump.
  const double phase = 2 * kPi * i / kWalkFrames;
  const double s = std::sin(phase), co = std::cos(phase);
  // The feet swing in turn; the foot that moves forward is lifted.
  p.footX[0] = -1.5 + 10 * s * facing;
  // The feet move in opposition. Facing right in frame 2 the sine is 0.985, so foot 0 is 8.35
  // ahead of cx and foot 1 as far behind.
  p.footX[1] = 1.5 - 10 * s * facing;
  // The cosine is positive while the sine rises, which is when foot 0 moves forward. Clipping at 0
  // keeps the other foot on the ground meanwhile: in frame 0 the lifts are 5 and 0.
  p.footLift[0] = 5 * std::max(0.0, co);
  p.footLift[1] = 5 * std::max(0.0, -co);
  // This runs from -0.8 when the feet pass each other to nearly 0.8 at full stride, so he is
  // tallest with his legs together and sinks as they spread.
  p.bob = 1.6 * std::fabs(s) - 0.8;
  // Arms swing against the legs.
  p.arms[0] = {{-9 * s * facing - 2, 24}, 1.5};
  p.arms[1] = {{9 * s * facing + 2, 24}, 1.5};
  p.lookX = facing;
  p.mouth = (i % 9 < 5) ? Mouth::Smile : Mouth::Grin;
  return p;
}

// Each act starts from the pose's own defaults and changes what it needs. The last branch of each
// inner switch serves index 4 and above, and an act other than 'a' or 'b' dusts.
TobboPose Idle(char act, int i) {
  TobboPose p;
  p.cx = 140;
  p.feetY = 134;
  switch (act) {
    case 'a':  // a welcome: tips his hat, bows, opens his arms
      switch (i) {
        case 0:
          p.arms[1] = {{14, -18}, 4};
          p.mouth = Mouth::Open;
          break;
        case 1:
          // The hat raised high above his head.
          p.arms[1] = {{4, -36}, 2};
          p.arms[0] = {{-16, -14}, -3};
          p.hat = Hat::InHand1;
          // The shoulder is at 134 - 57 = 77, the hand 36 higher at 41 and the brim at 35, just
          // above the top of the head at 37.5.
          p.hatLift = 6;
          p.mouth = Mouth::Grin;
          p.lookX = 0.5;
          break;
        case 2:
          p.arms[1] = {{14, -20}, 4};
          p.hat = Hat::InHand1;
          p.hatLift = 4;
          p.eyes = Eyes::Wink;
          break;
        case 3:
          p.arms[0] = {{6, 18}, 3};
          p.arms[1] = {{-4, 16}, 3};
          p.hat = Hat::InHand1;
          p.hatLift = -2;
          // The bow lowers the head by 6 on top of the bob of 2, bringing its centre from 55 to
          // 63.
          p.headDy = 6;
          p.bob = 2;
          p.eyes = Eyes::Happy;
          break;
        default:
          p.arms[0] = {{-26, -14}, 3};
          p.arms[1] = {{26, -14}, -3};
          p.mouth = Mouth::Grin;
          p.eyes = Eyes::Happy;
          break;
      }
      break;
    case 'b':  // takes a card out of the bin on his right and looks at it
      p.facing = 1;
      p.lookX = 1;
      switch (i) {
        case 0:
          p.mouth = Mouth::Oh;
          break;
        case 1:
          // He steps 38 to the right for frames 1 to 3 and is back at 140 for the last one.
          p.cx = 178;
          p.footX[0] = -8, p.footX[1] = 6;
          p.arms[1] = {{26, -10}, 3};
          p.lookY = -0.5;
          break;
        case 2:
          p.cx = 178;
          p.arms[1] = {{6, -28}, 4};
          p.prop = Prop::Card;
          p.lookY = -1;
          p.mouth = Mouth::Open;
          break;
        case 3:
          p.cx = 178;
          p.footX[0] = -8, p.footX[1] = 6;
          p.arms[1] = {{26, -8}, 3};
          p.prop = Prop::Card;
          p.propDegrees = 25;
          p.mouth = Mouth::Smile;
          break;
        default:
          // Turns him back to the front, undoing the facing set for the whole act.
          p.facing = 0;
          p.lookX = 0.6;
          p.eyes = Eyes::Wink;
          p.mouth = Mouth::Grin;
          p.arms[1] = {{12, -14}, 3};
          break;
      }
      break;
    default:  // 'c': dusts the shelf on his left with a feather duster
      p.facing = -1;
      p.lookX = -1;
      // Facing left, arm 0 is the near one and is drawn over the body, so the duster stays in full
      // view.
      p.propHand = 0;
      switch (i) {
        case 0:
          p.arms[0] = {{-8, 18}, 2};
          p.prop = Prop::Duster;
          p.propDegrees = -20;
          break;
        case 1:
          // A step of 36 to the left, kept up to frame 3. The dust and sparkles in IdleExtras are
          // placed for this spot and have to move with it.
          p.cx = 104;
          p.footX[0] = -7, p.footX[1] = 7;
          p.arms[0] = {{-18, -6}, -3};
          p.prop = Prop::Duster;
          p.propDegrees = -60;
          p.lookY = -0.5;
          break;
        case 2:
          p.cx = 104;
          p.arms[0] = {{-20, -22}, -3};
          p.prop = Prop::Duster;
          p.propDegrees = -35;
          p.lookY = -1;
          p.mouth = Mouth::Open;
          break;
        case 3:
          p.cx = 104;
          p.footX[0] = -7, p.footX[1] = 7;
          p.arms[0] = {{-20, 4}, -3};
          p.prop = Prop::Duster;
          p.propDegrees = -100;
          p.mouth = Mouth::Smile;
          break;
        default:
          p.facing = 0;
          p.lookX = 0;
          p.eyes = Eyes::Happy;
          p.mouth = Mouth::Grin;
          p.arms[0] = {{-6, 20}, 2};
          p.arms[1] = {{-2, 18}, 4};
          // With no prop to draw, the propHand set above has no effect here.
          p.prop = Prop::None;
          break;
      }
      break;
  }
  return p;
}

// A word in a small bubble above the shelf, its tail pointing down-left at Tobbo.
void Say(Canvas& c, const draw::Font& font, const std::string& word, double x) {
  // The 16 added to the word's width are the 8 of padding on each side, matching the x + 8 where
  // the lettering starts.
  const double size = 15, w = font.Measure(word, size) + 16, h = 22, y = 3;
  draw::Path bubble = draw::RoundRect(x, y, w, h, 10);
  // Two corners lie within the bubble so that the tail joins it; the tip is 2 left of the bubble
  // and 8 below it.
  bubble.Add(draw::Polygon({{x + 8, y + h - 4}, {x - 2, y + h + 8}, {x + 18, y + h - 2}}));
  c.FillOutlined(bubble, White(), Ink(), 1.6);
  Letter(c, font, word, size, x + 8, y + h / 2 + font.CapHeight(size) / 2, RampColour(Ramp::Red, 4), Ink(), 0);
}

// What goes round the figure in the idle frames: sparkles, confetti, a word.
void IdleExtras(Canvas& c, const draw::Font& font, char act, int i) {
  // All positions are fixed points on the 300 x 140 canvas, chosen to suit the poses in Idle; a
  // changed cx or hand there needs a look here.
  const Rgb gold = RampColour(Ramp::Yellow, 7);
  if (act == 'a' && i == 1) Say(c, font, "Hello!", 176);
  if (act == 'a' && i == 4) Say(c, font, "Welcome!", 178);
  if (act == 'a' && i == 1) {
    DrawSparkle(c, 112, 46, 5, gold);
    DrawSparkle(c, 104, 22, 5, gold);
    DrawSparkle(c, 196, 42, 4, RampColour(Ramp::Sky, 8));
  }
  if (act == 'a' && i == 4) {
    DrawConfetti(c, 70, 4, 100, 36, 20, 7);
    DrawSparkle(c, 98, 48, 5, gold);
    DrawSparkle(c, 184, 48, 5, gold);
  }
  if (act == 'b' && i == 2) {
    c.FillOutlined(draw::Heart(206, 30, 9), RampColour(Ramp::Red, 6), Ink(), 1.1);
    c.FillOutlined(draw::Heart(220, 14, 7), RampColour(Ramp::Pink, 7), Ink(), 1.1);
    DrawSparkle(c, 150, 16, 4.5, gold);
  }
  if (act == 'c' && i == 2) {
    for (int k = 0; k < 5; ++k) {
      // The puffs surround the duster, whose tip is near (57, 30) in this frame. They zigzag
      // between 30 and 38 down, with radii of 3.5, 4.5, 5.5, 3.5 and 4.5.
      c.FillOutlined(draw::Circle(30 + k * 9, 30 + (k % 2) * 8, 3.5 + (k % 3)), draw::Grey(12), draw::Grey(9), 1.0);
    }
  }
  if (act == 'c' && i == 3) {
    DrawSparkle(c, 30, 58, 6, gold);
    DrawSparkle(c, 62, 80, 5, gold);
    DrawSparkle(c, 44, 100, 4, RampColour(Ramp::Sky, 8));
  }
}

}  // namespace

Canvas TobboFrame(const char* sequence, int index, const draw::Font& font) {
  // The name must not be null, as a string is built from it. The index matters to the walks and
  // idle acts, the font just to the words of the idle ones.
  const std::string seq = sequence;
  if (seq == "left" || seq == "right") {
    Canvas c(120, 120);
    DrawTobbo(c, Walk(seq == "left" ? -1 : 1, index));
    return c;
  }
  // The fifth letter picks the act, so "idlea" gives 'a'. An unknown letter gets the dusting pose
  // without extras, because IdleExtras compares the letter exactly.
  if (seq.size() == 5 && seq.compare(0, 4, "idle") == 0) {
    Canvas c(300, 140);
    const char act = seq[4];
    // The extras go first, so the figure covers them where they meet.
    IdleExtras(c, font, act, index);
    DrawTobbo(c, Idle(act, index));
    return c;
  }
  // Any other name falls through to a standing pose on the small canvas; "point" changes just the
  // arm and the face.
  Canvas c(120, 120);
  TobboPose p;
  if (seq == "point") {
    p.arms[1] = {{24, -12}, 2};
    p.lookX = 1;
    p.lookY = -0.5;
    p.mouth = Mouth::Open;
  }
  DrawTobbo(c, p);
  return c;
}

}  // namespace art
