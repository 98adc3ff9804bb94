// The drawing: a few shapes in a unit square, painted back to front and supersampled so the
// small sizes stay smooth.
#include "artwork.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  double red, green, blue, alpha;  // premultiplied, 0..1
};

Colour opaque(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0, 1}; }

Colour over(const Colour& top, const Colour& below) {
  const double rest = 1 - top.alpha;
  return {top.red + below.red * rest, top.green + below.green * rest,
          top.blue + below.blue * rest, top.alpha + below.alpha * rest};
}

// Signed distance to a rectangle with rounded corners: negative inside.
double roundedBox(double x, double y, double centreX, double centreY, double halfWidth,
                  double halfHeight, double radius) {
  const double dx = std::fabs(x - centreX) - (halfWidth - radius);
  const double dy = std::fabs(y - centreY) - (halfHeight - radius);
  const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  return outside + std::min(std::max(dx, dy), 0.0) - radius;
}

double circle(double x, double y, double centreX, double centreY, double radius) {
  return std::hypot(x - centreX, y - centreY) - radius;
}

constexpr double pi = 3.14159265358979323846;
constexpr double ledX = 0.5, ledY = 0.40;

// One of the waves leaving the remote's diode: a ring segment opening upwards.
bool onWave(double x, double y, double radius) {
  const double distance = std::hypot(x - ledX, y - ledY);
  const double angle = std::atan2(ledY - y, x - ledX);  // up is pi/2
  return std::fabs(distance - radius) < 0.028 && std::fabs(angle - pi / 2) < pi / 4.2;
}

Colour paint(double x, double y) {
  Colour colour{0, 0, 0, 0};
  if (roundedBox(x, y, 0.5, 0.5, 0.47, 0.47, 0.18) < 0) {
    const double shade = y;  // lighter at the top
    colour = opaque(static_cast<int>(40 - 20 * shade), static_cast<int>(96 - 50 * shade),
                    static_cast<int>(150 - 70 * shade));
  }
  for (const double radius : {0.11, 0.19, 0.27}) {
    if (onWave(x, y, radius)) colour = over(opaque(255, 186, 40), colour);
  }
  if (roundedBox(x, y, 0.5, 0.72, 0.16, 0.29, 0.07) < 0) colour = over(opaque(232, 236, 240), colour);
  if (circle(x, y, ledX, ledY + 0.06, 0.035) < 0) colour = over(opaque(220, 40, 40), colour);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      if (circle(x, y, 0.44 + 0.12 * column, 0.60 + 0.1 * row, 0.032) < 0) {
        colour = over(opaque(60, 72, 90), colour);
      }
    }
  }
  return colour;
}

std::uint8_t toByte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

std::vector<Pixel> drawArtwork(int size) {
  constexpr int samplesPerSide = 4;
  std::vector<Pixel> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      Colour sum{0, 0, 0, 0};
      for (int sy = 0; sy < samplesPerSide; ++sy) {
        for (int sx = 0; sx < samplesPerSide; ++sx) {
          const Colour sample = paint((column + (sx + 0.5) / samplesPerSide) / size,
                                      (row + (sy + 0.5) / samplesPerSide) / size);
          sum = {sum.red + sample.red, sum.green + sample.green, sum.blue + sample.blue,
                 sum.alpha + sample.alpha};
        }
      }
      constexpr double samples = samplesPerSide * samplesPerSide;
      const double alpha = sum.alpha / samples;
      if (alpha <= 0) {
        pixels.push_back({0, 0, 0, 0});
        continue;
      }
      pixels.push_back({toByte(sum.red / samples / alpha), toByte(sum.green / samples / alpha),
                        toByte(sum.blue / samples / alpha), toByte(alpha)});
    }
  }
  return pixels;
}
