// Draws the images of the game's screens with cairo: buttons (normal, focused, disabled,
// locked), the two halves of an on/off switch, the panel frame, the badge icons and the
// on-screen controller. Each image is written once per display mode, into "sd", "hd" and
// "ipadhd" at 1, 2 and 4 pixels per point, so a screen looks the same whichever quality
// the player picks.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/content/ArtDrawing.h"

namespace {

using art::makeFolder;
using art::Rgb;
using art::roundedRect;

// A glossy rounded button face: a vertical gradient, a light rim and a thin dark edge.
void drawButton(cairo_t* cr, double w, double h, Rgb top, Rgb bottom)
{
    roundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.05, 0.06, 0.15, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    roundedRect(cr, 4, 3, w - 8, h / 2 - 3, h / 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
}

// Opaque inside its rim: nothing of the screen behind a panel shows through it.
void drawPanel(cairo_t* cr, double w, double h)
{
    roundedRect(cr, 1, 1, w - 2, h - 2, 14);
    cairo_set_source_rgb(cr, 0.07, 0.10, 0.22);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.55, 0.80, 1.0, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The keyboard focus: a lighter face inside a white ring and a soft outer glow, a look
// that no other state of any button shares.
void drawFocusButton(cairo_t* cr, double w, double h)
{
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2 - 0.5);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.35);
    cairo_fill(cr);
    drawButton(cr, w, h, {0.55, 0.85, 1.0}, {0.20, 0.48, 0.92});
    roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// One half of an on/off pair: the chosen half has a green face with a lit lamp at its left
// end, the other a dark flat face with its lamp out.
void drawSwitch(cairo_t* cr, double w, double h, bool on)
{
    if (on)
        drawButton(cr, w, h, {0.45, 0.90, 0.50}, {0.10, 0.55, 0.25});
    else
        drawButton(cr, w, h, {0.22, 0.26, 0.38}, {0.13, 0.16, 0.26});
    cairo_arc(cr, h * 0.55, h / 2, h * 0.16, 0, 2 * M_PI);
    art::fill(cr, on ? Rgb{0.92, 1.0, 0.80} : Rgb{0.10, 0.12, 0.18});
    cairo_fill_preserve(cr);
    art::fill(cr, on ? Rgb{0.05, 0.25, 0.10} : Rgb{0.45, 0.50, 0.60}, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A closed padlock centred at (x, y), s high.
void drawPadlock(cairo_t* cr, double x, double y, double s)
{
    const double bw = s * 0.78, bh = s * 0.56;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y - bh * 0.5 + 0.5, s * 0.26, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, s * 0.13);
    cairo_set_source_rgb(cr, 0.86, 0.88, 0.92);
    cairo_stroke(cr);
    roundedRect(cr, x - bw / 2, y - bh * 0.5 + 0.5, bw, bh, s * 0.1);
    cairo_set_source_rgb(cr, 0.95, 0.78, 0.30);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.25, 0.18, 0.05, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, x, y - bh * 0.05 + 0.5, s * 0.08, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.25, 0.18, 0.05);
    cairo_fill(cr);
}

// The start button of a stage entry says what it does with a play mark, and a stage that
// cannot be started yet shows a padlock on a grey face in its place. Drawn at the size the
// entry shows them, so the nine-slice keeps the marks as drawn.
void drawPlayMark(cairo_t* cr, double w, double h)
{
    const double s = h * 0.46;
    cairo_move_to(cr, w / 2 - s * 0.4, h / 2 - s / 2);
    cairo_line_to(cr, w / 2 + s * 0.55, h / 2);
    cairo_line_to(cr, w / 2 - s * 0.4, h / 2 + s / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.05, 0.06, 0.15, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawStagePlay(cairo_t* cr, double w, double h, bool focused)
{
    if (focused)
        drawFocusButton(cr, w, h);
    else
        drawButton(cr, w, h, {0.25, 0.55, 0.95}, {0.10, 0.25, 0.60});
    drawPlayMark(cr, w, h);
}

void drawStageLocked(cairo_t* cr, double w, double h)
{
    drawButton(cr, w, h, {0.36, 0.38, 0.44}, {0.22, 0.24, 0.28});
    drawPadlock(cr, w / 2, h / 2 + 1, h * 0.62);
}

void drawAtom(cairo_t* cr, double s, bool on)
{
    const double c = s / 2;
    const Rgb ring = on ? Rgb{0.35, 0.95, 1.0} : Rgb{0.45, 0.48, 0.55};
    cairo_set_line_width(cr, s / 14);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, i * M_PI / 3);
        cairo_scale(cr, 1.0, 0.38);
        cairo_arc(cr, 0, 0, s * 0.42, 0, 2 * M_PI);
        cairo_restore(cr);
        art::fill(cr, ring);
        cairo_stroke(cr);
    }
    cairo_arc(cr, c, c, s * 0.12, 0, 2 * M_PI);
    art::fill(cr, on ? Rgb{1.0, 0.85, 0.2} : Rgb{0.35, 0.36, 0.40});
    cairo_fill(cr);
}

void drawMolecule(cairo_t* cr, double s, bool on)
{
    const Rgb ball = on ? Rgb{0.55, 1.0, 0.45} : Rgb{0.45, 0.48, 0.55};
    const double pts[3][2] = {{0.30, 0.34}, {0.70, 0.34}, {0.50, 0.72}};
    cairo_set_line_width(cr, s / 10);
    art::fill(cr, on ? Rgb{0.9, 0.95, 1.0} : Rgb{0.35, 0.36, 0.40});
    cairo_move_to(cr, pts[0][0] * s, pts[0][1] * s);
    cairo_line_to(cr, pts[1][0] * s, pts[1][1] * s);
    cairo_line_to(cr, pts[2][0] * s, pts[2][1] * s);
    cairo_close_path(cr);
    cairo_stroke(cr);
    for (const auto& p : pts) {
        cairo_arc(cr, p[0] * s, p[1] * s, s * 0.15, 0, 2 * M_PI);
        art::fill(cr, ball);
        cairo_fill(cr);
    }
}

void drawClock(cairo_t* cr, double s, bool on)
{
    const double c = s / 2;
    cairo_arc(cr, c, c, s * 0.40, 0, 2 * M_PI);
    art::fill(cr, on ? Rgb{1.0, 0.75, 0.25} : Rgb{0.30, 0.32, 0.38});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s / 12);
    art::fill(cr, on ? Rgb{1.0, 1.0, 0.9} : Rgb{0.5, 0.52, 0.58});
    cairo_stroke(cr);
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, c, c - s * 0.28);
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, c + s * 0.2, c);
    cairo_stroke(cr);
}

// A round pad key with a symbol drawn by the caller.
void drawPadKey(cairo_t* cr, double s, const std::function<void(cairo_t*, double)>& symbol)
{
    cairo_arc(cr, s / 2, s / 2, s / 2 - 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.10, 0.14, 0.30, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.8, 0.9, 1.0, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.9, 0.95, 1.0, 0.85);
    symbol(cr, s);
}

void triangle(cairo_t* cr, double s, bool left)
{
    const double d = left ? -1 : 1;
    cairo_move_to(cr, s / 2 + d * s * 0.22, s / 2);
    cairo_line_to(cr, s / 2 - d * s * 0.14, s * 0.28);
    cairo_line_to(cr, s / 2 - d * s * 0.14, s * 0.72);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The head-up display's backing: a dark translucent band under its white texts, so that
// they read over a cloud as well as over the ground.
void drawHudBacking(cairo_t* cr, double w, double h)
{
    roundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    cairo_set_source_rgba(cr, 0.04, 0.07, 0.16, 0.62);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

struct Image
{
    const char* name;
    int width, height; // points
    std::function<void(cairo_t*)> draw;
};

bool writeImage(const std::string& folder, const Image& image, int scale)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width * scale, image.height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    image.draw(cr);
    cairo_destroy(cr);
    const std::string path = folder + "/" + image.name;
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "make-ui-images: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-ui-images <Resources folder>\n");
        return 2;
    }
    const std::string resources = argv[1];
    const Image images[] = {
        {"ui_button.png", 96, 28,
         [](cairo_t* cr) { drawButton(cr, 96, 28, {0.25, 0.55, 0.95}, {0.10, 0.25, 0.60}); }},
        {"ui_button_focus.png", 96, 28, [](cairo_t* cr) { drawFocusButton(cr, 96, 28); }},
        {"ui_switch_on.png", 96, 28, [](cairo_t* cr) { drawSwitch(cr, 96, 28, true); }},
        {"ui_switch_off.png", 96, 28, [](cairo_t* cr) { drawSwitch(cr, 96, 28, false); }},
        {"ui_stage_play.png", 84, 26, [](cairo_t* cr) { drawStagePlay(cr, 84, 26, false); }},
        {"ui_stage_play_focus.png", 84, 26, [](cairo_t* cr) { drawStagePlay(cr, 84, 26, true); }},
        {"ui_stage_locked.png", 84, 26, [](cairo_t* cr) { drawStageLocked(cr, 84, 26); }},
        {"ui_button_off.png", 96, 28,
         [](cairo_t* cr) { drawButton(cr, 96, 28, {0.45, 0.47, 0.52}, {0.28, 0.30, 0.34}); }},
        {"ui_panel.png", 64, 64, [](cairo_t* cr) { drawPanel(cr, 64, 64); }},
        {"ui_hud.png", 276, 26, [](cairo_t* cr) { drawHudBacking(cr, 276, 26); }},
        {"ui_atom_on.png", 20, 20, [](cairo_t* cr) { drawAtom(cr, 20, true); }},
        {"ui_atom_off.png", 20, 20, [](cairo_t* cr) { drawAtom(cr, 20, false); }},
        {"ui_molecule_on.png", 20, 20, [](cairo_t* cr) { drawMolecule(cr, 20, true); }},
        {"ui_molecule_off.png", 20, 20, [](cairo_t* cr) { drawMolecule(cr, 20, false); }},
        {"ui_time_on.png", 20, 20, [](cairo_t* cr) { drawClock(cr, 20, true); }},
        {"ui_time_off.png", 20, 20, [](cairo_t* cr) { drawClock(cr, 20, false); }},
        {"ui_left.png", 44, 44,
         [](cairo_t* cr) { drawPadKey(cr, 44, [](cairo_t* c, double s) { triangle(c, s, true); }); }},
        {"ui_right.png", 44, 44,
         [](cairo_t* cr) { drawPadKey(cr, 44, [](cairo_t* c, double s) { triangle(c, s, false); }); }},
        {"ui_jump.png", 44, 44, [](cairo_t* cr) {
             drawPadKey(cr, 44, [](cairo_t* c, double s) {
                 cairo_move_to(c, s / 2, s * 0.26);
                 cairo_line_to(c, s * 0.74, s * 0.62);
                 cairo_line_to(c, s * 0.26, s * 0.62);
                 cairo_close_path(c);
                 cairo_fill(c);
             });
         }},
        {"ui_pause.png", 28, 28, [](cairo_t* cr) {
             drawPadKey(cr, 28, [](cairo_t* c, double s) {
                 cairo_rectangle(c, s * 0.32, s * 0.28, s * 0.12, s * 0.44);
                 cairo_rectangle(c, s * 0.56, s * 0.28, s * 0.12, s * 0.44);
                 cairo_fill(c);
             });
         }},
    };
    const struct
    {
        const char* folder;
        int scale;
    } modes[] = {{"sd", 1}, {"hd", 2}, {"ipadhd", 4}};
    makeFolder(resources);
    bool ok = true;
    for (const auto& mode : modes) {
        const std::string folder = resources + "/" + mode.folder;
        makeFolder(folder);
        for (const Image& image : images)
            ok = writeImage(folder, image, mode.scale) && ok;
    }
    return ok ? 0 : 1;
}
