#include "tools/content/TileArt.h"

#include <cmath>
#include <functional>

#include "tools/content/ArtCatalogue.h"
#include "tools/content/ArtDrawing.h"

namespace art {
namespace {

// A rectangle filled with one colour.
struct Rect4
{
    double x, y, w, h;
};
void paint(cairo_t* cr, const Rect4& r, Rgb c)
{
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    fill(cr, c);
    cairo_fill(cr);
}

// A small deterministic random series, so that every run draws the same speckles.
struct Series
{
    unsigned int state;
    double next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFF) / 65535.0;
    }
};

// Draws a shape at each of its wrapped places, so that an image of w x h repeats seamlessly.
void wrapped(cairo_t* cr, double w, double h, const std::function<void()>& shape)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            cairo_save(cr);
            cairo_translate(cr, dx * w, dy * h);
            shape();
            cairo_restore(cr);
        }
    }
}

const Rgb kDirt = {0.47, 0.31, 0.18};

void drawDirt(cairo_t* cr, double w, double h)
{
    paint(cr, Rect4{0, 0, w, h}, kDirt);
    Series r{7};
    for (int i = 0; i < 22; ++i) {
        const double x = r.next() * w, y = r.next() * h, size = 1.5 + r.next() * 3.0;
        const double shade = r.next();
        wrapped(cr, w, h, [&] {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1.0, 0.7);
            cairo_arc(cr, 0, 0, size, 0, 2 * kPi);
            cairo_restore(cr);
            if (shade < 0.6) {
                cairo_set_source_rgb(cr, 0.36, 0.23, 0.13);
            } else {
                cairo_set_source_rgb(cr, 0.58, 0.41, 0.26);
            }
            cairo_fill(cr);
        });
    }
}

// Grass over the dirt: blades whose tips stand against the sky, a green band and the dirt's
// own colour in the last row, where the dirt below takes over.
void drawGrass(cairo_t* cr, double w, double h)
{
    // The last row stays empty: a filtered edge of the cap wraps round to it, and the dirt
    // lies under the cap's lower half.
    paint(cr, Rect4{0, 5, w, h - 6}, kDirt);
    paint(cr, Rect4{0, 4, w, 7}, Rgb{0.3, 0.68, 0.26});
    paint(cr, Rect4{0, 11, w, 2}, Rgb{0.22, 0.5, 0.2});
    Series r{11};
    for (double x = 1; x < w; x += 4) {
        const double tip = r.next() * 4, lean = (r.next() - 0.5) * 3;
        wrapped(cr, w, 0, [&] {
            cairo_move_to(cr, x - 1.5, 5);
            cairo_line_to(cr, x + lean, tip);
            cairo_line_to(cr, x + 1.5, 5);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.36, 0.76, 0.3);
            cairo_fill(cr);
        });
    }
}

const Rgb kSteel = {0.42, 0.45, 0.5};

// Riveted plates: a seam round each plate, a rivet in each corner.
void drawSteel(cairo_t* cr, double w, double h)
{
    paint(cr, Rect4{0, 0, w, h}, kSteel);
    for (double y = 0; y < h; y += 32) {
        const double shift = std::fmod(y, 64) == 0 ? 0 : 16;
        for (double x = 0; x < w; x += 32) {
            wrapped(cr, w, h, [&] {
                cairo_rectangle(cr, x + shift + 0.5, y + 0.5, 31, 31);
                cairo_set_source_rgb(cr, 0.3, 0.32, 0.36);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                cairo_move_to(cr, x + shift + 1.5, y + 30.5);
                cairo_line_to(cr, x + shift + 1.5, y + 1.5);
                cairo_line_to(cr, x + shift + 30.5, y + 1.5);
                cairo_set_source_rgb(cr, 0.55, 0.58, 0.63);
                cairo_stroke(cr);
                for (int k = 0; k < 4; ++k) {
                    cairo_arc(cr, x + shift + (k % 2 ? 27 : 5), y + (k / 2 ? 27 : 5), 1.6, 0, 2 * kPi);
                    cairo_set_source_rgb(cr, 0.28, 0.3, 0.34);
                    cairo_fill(cr);
                }
            });
        }
    }
}

// A yellow and black warning stripe along the top of the steel floor.
void drawSteelCap(cairo_t* cr, double w, double h)
{
    paint(cr, Rect4{0, 0, w, h}, kSteel);
    paint(cr, Rect4{0, 2, w, 8}, Rgb{0.95, 0.78, 0.15});
    for (double x = 0; x < w; x += 16) {
        wrapped(cr, w, 0, [&] {
            cairo_move_to(cr, x, 10);
            cairo_line_to(cr, x + 8, 2);
            cairo_line_to(cr, x + 14, 2);
            cairo_line_to(cr, x + 6, 10);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
            cairo_fill(cr);
        });
    }
    paint(cr, Rect4{0, 0, w, 2}, Rgb{0.62, 0.65, 0.7});
    paint(cr, Rect4{0, 10, w, 2}, Rgb{0.25, 0.27, 0.3});
}

// Grey bricks, two rows of a 32 x 16 bond.
void drawStone(cairo_t* cr, double w, double h)
{
    paint(cr, Rect4{0, 0, w, h}, Rgb{0.3, 0.31, 0.34});
    Series r{5};
    for (double y = 0; y < h; y += 16) {
        const double shift = std::fmod(y, 32) == 0 ? 0 : 16;
        for (double x = 0; x < w; x += 32) {
            const double tone = 0.5 + 0.08 * r.next();
            wrapped(cr, w, h, [&] {
                roundedRect(cr, x + shift + 1, y + 1, 30, 14, 2);
                cairo_set_source_rgb(cr, tone, tone, tone + 0.04);
                cairo_fill(cr);
                cairo_move_to(cr, x + shift + 2, y + 2.5);
                cairo_line_to(cr, x + shift + 30, y + 2.5);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            });
        }
    }
}

struct TileImage
{
    const char* name;
    int w, h;
    void (*draw)(cairo_t*, double, double);
    bool opaque; // written without alpha: no pixel of it may let the sky through
};

} // namespace

bool makeTiles(const std::string& imageFolder, int scale)
{
    using namespace art;
    const TileImage tiles[] = {
        {kGrassSurface.cap, kTileSize, kCapH, drawGrass, false},
        {kGrassSurface.fill, kTileSize, kTileSize, drawDirt, true},
        {kSteelSurface.cap, kTileSize, kCapH, drawSteelCap, true},
        {kSteelSurface.fill, kTileSize, kTileSize, drawSteel, true},
        {kStoneImage, kTileSize, kTileSize, drawStone, true},
    };
    bool ok = true;
    for (const TileImage& t : tiles) {
        cairo_surface_t* surface = cairo_image_surface_create(
            t.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, t.w * scale, t.h * scale);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        cairo_rectangle(cr, 0, 0, t.w, t.h);
        cairo_clip(cr);
        t.draw(cr, t.w, t.h);
        cairo_destroy(cr);
        ok = writePng(surface, imageFolder + t.name) && ok;
        cairo_surface_destroy(surface);
    }
    return ok;
}

} // namespace art
