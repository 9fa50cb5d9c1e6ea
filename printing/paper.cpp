/*
 * Turns sheet sizes in hundredths of a millimetre into the points a Paper holds.
 */
#include "printing/paper.h"

namespace print {

namespace {

constexpr int kMarginHundredths = 1000;  // 10 mm

// 21000 is 210 mm, 8.268 inches, 595.276 points; dividing by 100.0 first keeps the fractions.
double points(int hundredthsOfMm) { return hundredthsOfMm / 100.0 / 25.4 * 72.0; }

}  // namespace

Paper paperInHundredthsOfMm(std::string media, int width, int length, int left, int top, int right, int bottom) {
  return {std::move(media), points(width), points(length), points(left), points(top), points(right), points(bottom)};
}

Paper a4Paper() {
  const int m = kMarginHundredths;
  return paperInHundredthsOfMm("iso_a4_210x297mm", 21000, 29700, m, m, m, m);
}

}  // namespace print
