#pragma once
// The small drawing steps the art tools share: colours, rounded rectangles, outlines, and
// writing an image out.
#include <cairo.h>

#include <string>

namespace art {

constexpr double kPi = 3.14159265358979323846;

struct Rgb
{
    double r, g, b;
};

void makeFolder(const std::string& path);
void fill(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Strokes the current path in the art's near-black ink.
void outline(cairo_t* cr, double width = 2.0);
// Writes the surface as a PNG; says on stderr what could not be written.
bool writePng(cairo_surface_t* surface, const std::string& path);

} // namespace art
