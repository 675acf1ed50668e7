// Palette colours and pixel helpers shared by the tile sheet tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QRgb>
#include <string>

#include "velmora/TileSheet.h"
#include "velmora/TileTable.h"

namespace velmora::test {

inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb maroon = qRgb(128, 0, 0);
inline constexpr QRgb green = qRgb(0, 128, 0);
inline constexpr QRgb olive = qRgb(128, 128, 0);
inline constexpr QRgb navy = qRgb(0, 0, 128);
inline constexpr QRgb purple = qRgb(128, 0, 128);
inline constexpr QRgb teal = qRgb(0, 128, 128);
inline constexpr QRgb silver = qRgb(192, 192, 192);
inline constexpr QRgb grey = qRgb(128, 128, 128);
inline constexpr QRgb red = qRgb(255, 0, 0);
inline constexpr QRgb lime = qRgb(0, 255, 0);
inline constexpr QRgb yellow = qRgb(255, 255, 0);
inline constexpr QRgb blue = qRgb(0, 0, 255);
inline constexpr QRgb magenta = qRgb(255, 0, 255);
inline constexpr QRgb cyan = qRgb(0, 255, 255);
inline constexpr QRgb white = qRgb(255, 255, 255);

// Pixel (column c, row r) of the tile of `code`, as an opaque RGB value.
inline QRgb Px(TileCode code, int c, int r) {
  return TileSheet().pixel(TileOrigin(code) + QPoint(c, r));
}

// The tile of `code` as 32-bit RGB, for comparing whole pictures.
inline QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }
inline QImage RgbTile(TileCode code) { return Rgb(TileImage(code)); }

// The name of a tile code 0 to 15 for the names of parameterised tests, which must be
// identifiers: "Code17" rather than "code 17" beyond the table.
inline std::string TileTestName(TileCode code) {
  if (const TileInfo* tile = FindTile(code)) return std::string(tile->name);
  return "Code" + std::to_string(int(code));
}

// A readable name for a colour in failure messages.
inline const char* ColourName(QRgb rgb) {
  switch (rgb | 0xff000000u) {
    case black: return "black";
    case maroon: return "maroon";
    case green: return "green";
    case olive: return "olive";
    case navy: return "navy";
    case purple: return "purple";
    case teal: return "teal";
    case silver: return "silver";
    case grey: return "grey";
    case red: return "red";
    case lime: return "lime";
    case yellow: return "yellow";
    case blue: return "blue";
    case magenta: return "magenta";
    case cyan: return "cyan";
    case white: return "white";
    default: return "not a palette colour";
  }
}

// The colour name of pixel (c, r) of the tile of `code`; tests compare names so that a failure
// reads "expected white, got grey".
inline std::string At(TileCode code, int c, int r) { return ColourName(Px(code, c, r)); }

}  // namespace velmora::test
