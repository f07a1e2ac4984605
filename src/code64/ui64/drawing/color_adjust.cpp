// The colour adjustment of a preview picture by the work area's brightness, contrast,
// saturation and colour-balance values (each stored as the setting value plus 50).
#include "drawing/pictures.h"

namespace {

int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A luminance or colour difference moved toward white by `amount` (out of 128).
int Lift(int v, int amount) { return v > 128 ? ((128 - amount) * v + 255 * amount) / 128 : (amount + 128) * v / 128; }

}  // namespace

COLORREF AdjustPreviewColor(DriverContext *ctx, COLORREF colour, BOOL grey) {
  if (ctx == nullptr || ctx->work == nullptr) return colour;
  const DWORD *v = ctx->work->colorAdjust;
  const int a = static_cast<int>(v[0]) - 50, k = static_cast<int>(v[1]) + 50, s = static_cast<int>(v[2]) - 50;
  const int r = static_cast<int>(v[3]) - 50, g = static_cast<int>(v[4]) - 50, b = static_cast<int>(v[5]) - 50;
  if (a == 0 && s == 0 && r == 0 && g == 0 && b == 0 && k == 100) return colour;
  int R = GetRValue(colour), G = GetGValue(colour), B = GetBValue(colour);
  int Y = (30 * R + 59 * G + 11 * B) / 100;
  if (a != 0 || s != 0) {
    int dR = R - Y, dB = B - Y;
    if (a != 0) Y = Lift(Y, 3 * a / 2);
    if (s != 0) {
      dR = Lift(dR, 3 * s / 2);
      dB = Lift(dB, 3 * s / 2);
    }
    R = Y + dR;
    G = Y - 30 * dR / 59 - 11 * dB / 59;
    B = Y + dB;
    if (R < 0) R = 0;
    if (G < 0) G = 0;
    if (B < 0) B = 0;
  }
  if (grey) {
    R = G = B = Y;
  } else {
    R += r;
    G += g;
    B += b;
  }
  if (k != 100) {
    const int m = 2 * k + 56;
    R = m * R / 256 + 100 - k;
    G = m * G / 256 + 100 - k;
    B = m * B / 256 + 100 - k;
  }
  return RGB(Clamp(R), Clamp(G), Clamp(B));
}
