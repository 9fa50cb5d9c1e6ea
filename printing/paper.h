// A sheet of paper and the margins the printer cannot print in, in points (1/72 inch).
#pragma once

#include <string>

namespace print {

struct Paper {
  std::string media;  // the name printers know the size by ("iso_a4_210x297mm")
  double width = 0, height = 0;
  double left = 0, top = 0, right = 0, bottom = 0;

  double printableWidth() const { return width - left - right; }
  double printableHeight() const { return height - top - bottom; }
};

// The default sheet: A4 with 10 mm margins all round, inside what any printer prints.
Paper a4Paper();

// From sizes in hundredths of a millimetre, as print servers give them.
Paper paperInHundredthsOfMm(std::string media, int width, int length, int left, int top, int right, int bottom);

}  // namespace print
