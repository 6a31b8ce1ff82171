/*
 * Thin steps over cairo and mkdir: roundedRect() only lays down a path and fill() only sets the
 * source colour, so the caller does the painting, while outline() strokes and thereby uses the
 * path up.
 */
#include "tools/content/ArtDrawing.h"

#include <cstdio>
#include <sys/stat.h>

namespace art {

void makeFolder(const std::string& path)
{
    mkdir(path.c_str(), 0755);
}

void fill(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The new sub-path keeps cairo from drawing a line from an earlier point to the first arc;
    // cairo adds the straight sides between arcs itself.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void outline(cairo_t* cr, double width)
{
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.12);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}


bool writePng(cairo_surface_t* surface, const std::string& path)
{
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "make-art: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace art
