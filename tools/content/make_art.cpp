// Draws the game's level art with cairo and writes it with its sheet documents:
//
//   make-art OUTPUT_FOLDER
//
// writes under OUTPUT_FOLDER/Levels/ the images character.png, objects.png and
// Particles/spark.png,
// the sheet documents "Character.sheet" (the hero's frames and every animation its state
// machine asks for) and "Objects.sheet" (the level objects' frames and their animations),
// and the particle lists Particles/particlpibo.plist and Particles/sparks.plist. Every
// shape is drawn from numbers in this file, so each run writes the same bytes.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "level/base/LVDocumentKeys.h"
#include "level/writer/LVDocumentWriter.h"
#include "tools/content/ArtCatalogue.h"
#include "tools/content/ArtDrawing.h"
#include "tools/content/TileArt.h"

namespace {

using namespace art;

// The hero in one pose, in a cell of kHeroW x kHeroH with its feet at the bottom.
struct Pose
{
    // Radians turn clockwise on screen, for cairo's y axis points down. A positive lean tips the
    // figure to the right, the way its eye looks, so the run's 0.12 leans forward and the death's
    // negative steps fall backward.
    double lean = 0;      // radians, the whole body
    // One unit moves a foot 7 points sideways from its rest at x = -6 (legA) or x = 6 (legB). legA
    // = 1 with legB = -1 puts the feet at 1 and -1, so the legs just cross; the opposite signs
    // spread them to -13 and 13.
    double legA = 0;      // stride of each leg, -1..1
    double legB = 0;
    double arms = 0;      // 0 down, 1 up
    // Scales the body height of 34 points. Pack, arms, visor and antenna are placed from that
    // height and follow it, while the legs keep their size and the feet stay on the ground.
    double squash = 1.0;  // vertical scale of the body
    bool jetpack = false;
    // Has an effect only when jetpack is set, for the flame is drawn as part of the pack.
    double flame = 0;     // 0 none, 1 full
    bool eyesClosed = false;
    double fade = 1.0;    // opacity (appearance and death)
    // Moves both hands the same way, to the right, by up to 12 points, whatever side their
    // shoulder is on.
    double push = 0;      // arms forward
};

// Draws one pose into the cell whose top left corner is (cx, cy), in points. The figure is
// described with x = 0 at its middle line, y = 0 at its feet and negative y upward; the
// transformations set up first carry that into the cell. Parts drawn later cover earlier ones, so
// the order is pack, legs, body, arms, visor, antenna.
void drawHero(cairo_t* cr, double cx, double cy, const Pose& p)
{
    using namespace art;
    cairo_save(cr);
    // The clip keeps strokes out of the neighbouring cells of the sheet. It lasts until the
    // restore at the end and so also bounds the final paint of the group.
    cairo_rectangle(cr, cx, cy, kHeroW, kHeroH);
    cairo_clip(cr);
    // Turned about the figure's middle, and a figure turned over (a twirl, a fall) made
    // small enough that its whole turned box stays inside the cell: an upright figure
    // stands with its feet 4 points above the cell's bottom.
    // The figure's box with room for its strokes, and the height of its middle above the
    // feet (from the feet to the antenna's light is about 50 points).
    const double figureW = 44, figureH = 60;
    // The box of 60 points reaches 30 to each side of this middle, from 5 below the feet to 55
    // above. The antenna's light tops out at 34 * squash + 16, which is 50 for squash 1 and about
    // 52.7 for the victory's 1.08. A squash above about 1.14 would leave the box, and the fit
    // below would no longer cover it.
    const double mid = 25;
    // Absolute values, since a box turned by an angle or by its mirror image needs the same room:
    // the turned width is figureW * c + figureH * s, the height the same with the sides swapped.
    const double c = std::fabs(std::cos(p.lean)), s = std::fabs(std::sin(p.lean));
    // The smaller of the two ratios wins, and the 1.0 keeps a figure from being enlarged. At a
    // quarter turn c is 0 and s is 1, so the box is 60 wide and 44 high; in a cell 48 points wide
    // that would give (48 - 4) / 60, about 0.73.
    const double fit = std::min({1.0, (kHeroW - 4) / (figureW * c + figureH * s),
                                 (kHeroH - 4) / (figureW * s + figureH * c)});
    // cairo applies the last of these calls first: a point is moved down by mid, so that the
    // figure's middle sits at the origin, then scaled, turned and carried into the cell. In
    // another order the figure would swing round its feet or the cell's corner. Upright and at fit
    // 1, the feet land at cy + kHeroH - 4.
    cairo_translate(cr, cx + kHeroW / 2.0, cy + kHeroH - 4 - mid);
    cairo_rotate(cr, p.lean);
    cairo_scale(cr, fit, fit);
    cairo_translate(cr, 0, mid);
    // The parts go to a group of their own so that fade acts on the finished figure. Painting each
    // part with the alpha instead would let the legs and the pack show through the body. The pop
    // also undoes the line settings made inside.
    cairo_push_group(cr);
    const double bodyH = 34 * p.squash;
    // Drawn before the body, which covers most of it: the pack spans x from -18 to -8 and the body
    // starts at -14, so 4 points of the pack stay visible on the left.
    if (p.jetpack) {
        // The pack behind the back, with its flame.
        roundedRect(cr, -18, -bodyH - 10, 10, 26, 3);
        fill(cr, Rgb{0.55, 0.56, 0.6});
        cairo_fill_preserve(cr);
        outline(cr, 1.5);
        if (p.flame > 0) {
            cairo_move_to(cr, -18, -bodyH + 16);
            // The tip hangs up to 18 points below the pack: 9 at flame 0.5, 18 at flame 1.
            cairo_line_to(cr, -13, -bodyH + 16 + 18 * p.flame);
            cairo_line_to(cr, -8, -bodyH + 16);
            cairo_close_path(cr);
            // The gradient has the length of a full flame whatever flame is, so a shorter one is
            // cut off while still partly opaque instead of fading out completely.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, -bodyH + 16, 0, -bodyH + 34);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.4, 1);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.3, 0.05, 0);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            // cairo reference-counts patterns and the context holds its own reference to its
            // source, so this gives up just the one taken at creation. Each pattern created here
            // needs such a call, or it leaks.
            cairo_pattern_destroy(g);
        }
    }
    // Legs.
    const double legs[2] = {p.legA, p.legB};
    for (int i = 0; i < 2; ++i) {
        // The foot's place; the hip stays at -5 or 5, 6 points up, so a stride changes the leg's
        // slant and length but not its start.
        const double x = (i == 0 ? -6 : 6) + legs[i] * 7;
        cairo_move_to(cr, i == 0 ? -5 : 5, -6);
        cairo_line_to(cr, x, 0);
        cairo_set_line_width(cr, 5);
        // The round cap reaches 2.5 points past the foot, inside the 4 points left under an
        // upright figure. With a flat cap the legs would end in slanted edges.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
        cairo_stroke(cr);
    }
    // Body: a rounded capsule with a gradient.
    roundedRect(cr, -14, -bodyH - 4, 28, bodyH, 12);
    // The gradient runs across the body, light on the left and dark on the right. cairo fixes it
    // to the transformation in force when it becomes the source, so the shading turns with the
    // figure.
    cairo_pattern_t* body = cairo_pattern_create_linear(-14, 0, 14, 0);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.25, 0.7, 0.95);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.1, 0.4, 0.8);
    cairo_set_source(cr, body);
    // Keeps the path so that the outline can stroke the same shape; a plain fill would clear it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    outline(cr);
    // Arms.
    for (int side = -1; side <= 1; side += 2) {
        // The shoulder lies 13 points to each side, 1 point inside the body's edge, at 55% of the
        // body height.
        const double sx = side * 13;
        const double sy = -bodyH * 0.55;
        // A lowered hand stands 2.4 points outside its shoulder, a raised one straight above. With
        // arms 0 and push 1 the right hand comes to 13 + 2.4 + 12 = 27.4 and the left to -13 - 2.4
        // + 12 = -3.4: both reach forward, the left one across the body.
        const double ax = sx + side * 8 * (1 - p.arms) * 0.3 + p.push * 12;
        // Blends between 12 points below the shoulder (arms 0) and 14 above it (arms 1); arms 0.5
        // gives 6 - 7, a hand 1 point above.
        const double ay = sy + 12 * (1 - p.arms) - 14 * p.arms;
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, ax, ay);
        cairo_set_line_width(cr, 4);
        cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
        cairo_stroke(cr);
    }
    // Visor and eye.
    roundedRect(cr, -9, -bodyH + 2, 20, 12, 5);
    fill(cr, Rgb{0.92, 0.97, 1.0});
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
    if (p.eyesClosed) {
        // The closed eye is a line centred on x = 4, the open eye's centre, so a blink doesn't
        // shift the look.
        cairo_move_to(cr, 0, -bodyH + 8);
        cairo_line_to(cr, 8, -bodyH + 8);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
        cairo_stroke(cr);
    } else {
        // The visor spans x from -9 to 11, with its middle at 1. The eye's centre at 4 makes the
        // hero look right, and the leans and the push take that as forward.
        cairo_arc(cr, 4, -bodyH + 8, 3.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
        cairo_fill(cr);
    }
    // Antenna with its light.
    cairo_move_to(cr, 0, -bodyH - 4);
    cairo_line_to(cr, 0, -bodyH - 12);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
    cairo_stroke(cr);
    // The light's centre lies 1 point above the stem's end, so its disc hides the end of the line.
    cairo_arc(cr, 0, -bodyH - 13, 3, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1.0, 0.8, 0.2);
    cairo_fill(cr);
    // The pop makes the group the source and brings back the state from before the push. The paint
    // that follows lays the whole figure into the cell at once, with fade as its opacity.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, p.fade);
    cairo_restore(cr);
}

// The hero's animations: name, looping, frame delay, and the poses of its frames.
struct HeroAnimation
{
    // Goes into the sheet document as it stands, both as the animation's name and as the name of a
    // sprite made from its first frame. The mixed upper and lower case in the table must therefore
    // be kept.
    std::string name;
    bool loop;
    float delay;
    // Must hold a pose for each frame to be shown; makeCharacter counts the frames and gives out
    // the cells from these lists.
    std::vector<Pose> poses;
};

// Builds the table of animations, 49 poses in all. Its order decides which cell of the sheet a
// pose gets: adding a pose moves the later ones, which stays consistent because makeCharacter
// takes the images and the document from the same table.
std::vector<HeroAnimation> heroAnimations()
{
    // Four steps of a sine: s is 0, 1, 0, -1, so the legs pass, stride, pass and stride the other
    // way, and the loop closes without a jump. The body dips to 0.96 at each stride. Pushing leans
    // it further, 0.12 + 0.15 = 0.27.
    auto run = [](bool jet, double push) {
        std::vector<Pose> poses;
        for (int i = 0; i < 4; ++i) {
            Pose p;
            const double s = std::sin(i * kPi / 2);
            p.legA = s;
            p.legB = -s;
            p.lean = 0.12 + push * 0.15;
            p.squash = 1.0 - 0.04 * std::fabs(s);
            p.jetpack = jet;
            p.push = push;
            poses.push_back(p);
        }
        return poses;
    };
    // Breathing between squash 1 and 0.97, with the eyes shut in the last of the four frames, so
    // one round of the loop holds one blink.
    auto wait = [](bool jet) {
        std::vector<Pose> poses;
        for (int i = 0; i < 4; ++i) {
            Pose p;
            p.squash = 1.0 - 0.03 * (i % 2);
            p.eyesClosed = i == 3;
            p.jetpack = jet;
            poses.push_back(p);
        }
        return poses;
    };
    // The arms rise over three frames, 0.4, 0.7 and 1.0, on a slightly stretched body. With the
    // pack the flame grows along with them, 0.5, 0.75 and 1.0; without it the flame stays 0.
    auto jump = [](bool jet) {
        std::vector<Pose> poses;
        for (int i = 0; i < 3; ++i) {
            Pose p;
            p.arms = 0.4 + 0.3 * i;
            p.legA = -0.4;
            p.legB = 0.3;
            p.squash = 1.05;
            p.jetpack = jet;
            p.flame = jet ? 0.5 + 0.25 * i : 0;
            poses.push_back(p);
        }
        return poses;
    };
    // Raised arms and two frames of slightly moving legs, the strides going from 0.5 to 0.3. The
    // flame keeps its default of 0, so a fall with the pack shows the pack unlit.
    auto fall = [](bool jet) {
        std::vector<Pose> poses;
        for (int i = 0; i < 2; ++i) {
            Pose p;
            p.arms = 1.0;
            p.legA = 0.5 - i * 0.2;
            p.legB = -0.5 + i * 0.2;
            p.jetpack = jet;
            poses.push_back(p);
        }
        return poses;
    };
    std::vector<Pose> twirl;
    for (int i = 0; i < 4; ++i) {
        Pose p;
        // Quarter turns of 0, 90, 180 and 270 degrees; a fifth pose at 360 would repeat the first.
        // drawHero turns them about the figure's middle and shrinks the sideways ones as far as
        // the cell demands.
        p.lean = i * kPi / 2;
        p.arms = 1.0;
        p.squash = 0.9;
        twirl.push_back(p);
    }
    std::vector<Pose> death;
    for (int i = 0; i < 5; ++i) {
        Pose p;
        // Tips backward in equal steps to -1.4 radians, about 80 degrees, while fade goes from 1
        // down to 0.28 and squash to 0.76. The last frame is thus faint but still visible.
        p.lean = -0.35 * i;
        p.eyesClosed = true;
        p.fade = 1.0 - 0.18 * i;
        p.squash = 1.0 - 0.06 * i;
        death.push_back(p);
    }
    std::vector<Pose> victory;
    for (int i = 0; i < 5; ++i) {
        Pose p;
        // Even frames crouch with the arms half up, odd ones stretch with them fully up: two hops
        // that begin and end in the crouch.
        p.arms = i % 2 ? 1.0 : 0.6;
        p.squash = i % 2 ? 1.08 : 0.95;
        victory.push_back(p);
    }
    std::vector<Pose> respawn;
    for (int i = 0; i < 5; ++i) {
        Pose p;
        // Fade climbs from 0.2 and squash from 0.6, both reaching 1.0 in the fifth frame, so the
        // animation ends in the upright figure with which wait begins.
        p.fade = 0.2 + 0.2 * i;
        p.squash = 0.6 + 0.1 * i;
        respawn.push_back(p);
    }
    // The pack versions use the same pose makers with jet set. Not all the settings match: jump
    // plays once, whereas JumpJetpack loops, at a shorter delay.
    return {
        {"wait", true, 0.25f, wait(false)},
        {"run", true, 0.08f, run(false, 0)},
        {"runpush", true, 0.1f, run(false, 1.0)},
        {"jump", false, 0.08f, jump(false)},
        {"fall", true, 0.12f, fall(false)},
        {"jumpdouble", false, 0.06f, twirl},
        {"death02", false, 0.1f, death},
        {"victory", false, 0.12f, victory},
        {"respawn", false, 0.08f, respawn},
        {"waitjetpack", true, 0.25f, wait(true)},
        {"runJetpack", true, 0.08f, run(true, 0)},
        {"JumpJetpack", true, 0.06f, jump(true)},
        {"fallJetpack", true, 0.12f, fall(true)},
    };
}

// Copies a frame's edge pixels outward over its padding in the sheet image drawn at the
// given scale: filtering at the frame's edge then blends the frame with itself only.
void extrude(cairo_surface_t* surface, const art::Rect& r, int scale)
{
    // cairo may hold back drawing, so it has to be flushed before the pixels are touched directly,
    // and told through the mark_dirty at the end that they changed. Without the pair, stale pixels
    // could be copied or the copies lost.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // In bytes and possibly more than 4 * width, for cairo may pad its rows. That is why the
    // lookup below adds y * stride to the byte pointer and casts to 32-bit pixels only afterwards.
    // The cast fits the ARGB32 surfaces passed in.
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    auto at = [&](int x, int y) { return reinterpret_cast<std::uint32_t*>(data + y * stride) + x; };
    // The cast comes before the multiplication, so frames are expected at whole points: 10.5 at
    // scale 4 would become 40, not 42. x1 and y1 lie one past the frame's last pixel.
    const int x0 = static_cast<int>(r.x) * scale;
    const int y0 = static_cast<int>(r.y) * scale;
    const int x1 = static_cast<int>(r.x + r.w) * scale;
    const int y1 = static_cast<int>(r.y + r.h) * scale;
    // The padding is given in points, so it grows with the scale just as the frames do. Nothing
    // here looks at what lies in it: a frame already drawn closer than this would have its own
    // edge overwritten.
    const int pad = art::kSheetPadding * scale;
    for (int y = y0; y < y1; ++y) {
        for (int k = 1; k <= pad; ++k) {
            // A frame at the image's border has less padding there; the checks skip pixels outside
            // the image, which would otherwise land in another row or outside the buffer.
            if (x0 - k >= 0) {
                *at(x0 - k, y) = *at(x0, y);
            }
            if (x1 - 1 + k < width) {
                *at(x1 - 1 + k, y) = *at(x1 - 1, y);
            }
        }
    }
    // The rows after the columns, so that the corners take the corner pixels.
    for (int x = std::max(0, x0 - pad); x < std::min(width, x1 + pad); ++x) {
        for (int k = 1; k <= pad; ++k) {
            // By now the first pass has widened the frame's top and bottom rows, so copying them
            // over the widened range fills the corners as well.
            if (y0 - k >= 0) {
                *at(x, y0 - k) = *at(x, y0);
            }
            if (y1 - 1 + k < height) {
                *at(x, y1 - 1 + k) = *at(x, y1 - 1);
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The sheet documents give frames in points; each display mode's image holds them at its
// own scale (1 in the level folder, 2 in "hd", 4 in "ipadhd"), found first through the
// mode's search path. Only the scale-1 run writes the documents.
bool makeCharacter(const std::string& folder, const std::string& imageFolder, int scale)
{
    using namespace art;
    // Draws the hero's sheet at one scale and builds its document alongside, from the same cells.
    // Drawing and document both work in points; scale enters through the context, the image size
    // and extrude. The result is false if a write fails.
    const std::vector<HeroAnimation> animations = heroAnimations();
    int frames = 0;
    for (const HeroAnimation& a : animations) {
        frames += static_cast<int>(a.poses.size());
    }
    // Division rounded up, so that a last row filled only partly still gets its space. With 8
    // columns, 49 frames would give (49 + 7) / 8 = 7 rows, where plain division would give 6 and
    // lose the last frame.
    const int rows = (frames + kHeroColumns - 1) / kHeroColumns;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, kCharacterImageW * scale, kHeroCellH * rows * scale);
    cairo_t* cr = cairo_create(surface);
    // From here on the drawing code can use points at each scale: a cell 10 points from the left
    // starts at pixel 40 when scale is 4.
    cairo_scale(cr, scale, scale);

    LVDictBuilder document = LVSheetWriter::document();
    LVDictBuilder sheet = LVSheetWriter::sheet(kCharacterSheet, kCharacterImage);
    // Runs on across the animations instead of starting anew for each, since it numbers the cells
    // of the whole sheet.
    int index = 0;
    for (const HeroAnimation& a : animations) {
        LVDictBuilder animation =
            LVSheetWriter::animation(a.name, kCharacterSheet, kCharacterImage, a.delay);
        animation.flag(LVKey::Loop, a.loop);
        for (size_t i = 0; i < a.poses.size(); ++i, ++index) {
            const Rect r = heroFrame(index);
            drawHero(cr, r.x, r.y, a.poses[i]);
            // Follows the drawing of its own frame, because it copies finished edge pixels. It
            // bypasses the context's scaling and therefore needs the scale passed in.
            extrude(surface, r, scale);
            animation.append(LVKey::Frames, LVSheetWriter::frame(r.x, r.y, r.w, r.h, 1));
            // The first frame doubles as a still picture under the animation's name.
            if (i == 0) {
                LVSheetWriter::addSprite(sheet, a.name,
                                         LVSheetWriter::sprite(kCharacterSheet, r.x, r.y, r.w, r.h));
            }
        }
        document.append(LVKey::AnimationsList, animation);
    }
    document.append(LVKey::SheetsInfo, sheet);
    // The context holds just a reference to the surface, so the surface lives on and can still be
    // written; it is released after the PNG.
    cairo_destroy(cr);
    bool ok = writePng(surface, imageFolder + kCharacterImage);
    cairo_surface_destroy(surface);
    if (scale == 1) {
        // The write stands before && ok so that it is tried even when the image failed; turned
        // round, an earlier failure would skip it.
        ok = LVWriteDocument(document, folder + kCharacterDocument) && ok;
    }
    return ok;
}

// One object frame: where it lies in objects.png and how it is drawn.
struct ObjectFrame
{
    // Also the name of the sprite in the sheet document. It has to match the name with which rect
    // is looked up, or the sprite would show another piece.
    std::string name;
    art::Rect rect;
    // Draws with (0, 0) at the frame's top left corner and w x h as its size in points;
    // makeObjects moves the origin there and clips before the call.
    std::function<void(cairo_t*, double w, double h)> draw;
};

// scale enlarges the atom about the frame's middle and alpha fades it as a whole. At 1 and 1 this
// is the atom itself; the atomend frames use other values to let it swell and vanish.
void drawAtom(cairo_t* cr, double w, double h, double scale, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, scale, scale);
    cairo_push_group(cr);
    // The light spot sits 2 points up and left of the middle. The gradient ends at 0.3 of the
    // width while the disc ends at 0.2, so the rim stays short of the full orange.
    cairo_pattern_t* g = cairo_pattern_create_radial(-2, -2, 1, 0, 0, w * 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.6, 0.1);
    cairo_arc(cr, 0, 0, w * 0.2, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // An ellipse looks the same after half a turn, so three rings 60 degrees apart are spread
        // evenly.
        cairo_rotate(cr, i * kPi / 3);
        cairo_scale(cr, 1.0, 0.35);
        cairo_arc(cr, 0, 0, w * 0.42, 0, 2 * kPi);
        // Restoring before the stroke keeps the line evenly 1.5 wide: the path was already
        // flattened when it was added and survives the restore, while a pen under the 0.35 scale
        // would be squashed too.
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.3, 0.9, 1.0);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void drawMolecule(cairo_t* cr, double w, double h, double scale, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, scale, scale);
    cairo_push_group(cr);
    const double r = w * 0.16;
    // Places as fractions of the frame, measured from its middle. The fourth is the hub to which
    // the other three are joined.
    const double spots[4][2] = {{-0.22, -0.18}, {0.22, -0.18}, {0, 0.22}, {0, -0.02}};
    // The bonds come before the balls, which hide the line ends.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, spots[3][0] * w, spots[3][1] * h);
        cairo_line_to(cr, spots[i][0] * w, spots[i][1] * h);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.95);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    const Rgb colours[4] = {{0.9, 0.2, 0.3}, {0.2, 0.8, 0.3}, {0.3, 0.4, 0.95}, {0.95, 0.85, 0.2}};
    for (int i = 0; i < 4; ++i) {
        // The hub is drawn last and a fifth larger, 0.192 of the width against 0.16, so it lies on
        // top where balls meet.
        cairo_arc(cr, spots[i][0] * w, spots[i][1] * h, i == 3 ? r * 1.2 : r, 0, 2 * kPi);
        fill(cr, colours[i]);
        cairo_fill_preserve(cr);
        outline(cr, 1.2);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void drawGround(cairo_t* cr, double w, double h)
{
    // The soil begins at 6 and the grass reaches down to 8. The overlap of 2 points leaves no gap
    // between them at any scale.
    cairo_rectangle(cr, 0, 6, w, h - 6);
    cairo_pattern_t* soil = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(soil, 0, 0.55, 0.36, 0.2);
    cairo_pattern_add_color_stop_rgb(soil, 1, 0.32, 0.2, 0.12);
    cairo_set_source(cr, soil);
    cairo_fill(cr);
    cairo_pattern_destroy(soil);
    cairo_rectangle(cr, 0, 0, w, 8);
    cairo_set_source_rgb(cr, 0.35, 0.75, 0.3);
    cairo_fill(cr);
    for (double x = 8; x < w; x += 24) {
        // The remainder scatters the pebbles without random numbers: x = 8, 32 and 56 give 56, 224
        // and 392, whose remainders by 9 are 2, 8 and 5, so they lie at 18, 24 and 21, and then
        // the pattern repeats.
        cairo_arc(cr, x, 16 + std::fmod(x * 7, 9), 2.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.42, 0.28, 0.16);
        cairo_fill(cr);
    }
}

void drawPlank(cairo_t* cr, double w, double h, Rgb colour, bool dashed)
{
    // Inset by 1 point, which holds the outer half of the 1.5 point outline inside the frame. The
    // corners follow the height, so a thin plank gets small ones.
    roundedRect(cr, 1, 1, w - 2, h - 2, h / 3);
    fill(cr, colour);
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
    if (dashed) {
        const double dash[] = {6, 4};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, 4, h / 2);
        cairo_line_to(cr, w - 4, h / 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // cairo keeps a dash pattern until it is changed. Turning it off here lets a caller go on
        // with solid lines in the same frame.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

std::vector<ObjectFrame> objectFrames()
{
    using art::Rect;
    // The list pairs each name with its place in the image and a function to draw it. Nothing is
    // drawn yet: makeObjects runs the functions later, so they must hold what they need by value.
    std::vector<ObjectFrame> frames;
    // Wide pieces first, each on its own row; small pieces after them.
    frames.push_back({"ground", art::objectFrame("ground"), drawGround});
    frames.push_back({"platform", art::objectFrame("platform"), [](cairo_t* cr, double w, double h) {
                          drawPlank(cr, w, h, Rgb{0.5, 0.5, 0.58}, false);
                      }});
    frames.push_back({"passthru", art::objectFrame("passthru"), [](cairo_t* cr, double w, double h) {
                          drawPlank(cr, w, h, Rgb{0.3, 0.65, 0.85}, true);
                      }});
    frames.push_back({"piston", art::objectFrame("piston"), [](cairo_t* cr, double w, double h) {
                          drawPlank(cr, w, h, Rgb{0.75, 0.45, 0.2}, false);
                          // Bolts every 24 points from 12 on, which is symmetric when the width is
                          // a multiple of 24.
                          for (double x = 12; x < w; x += 24) {
                              cairo_arc(cr, x, h / 2, 3, 0, 2 * kPi);
                              cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
                              cairo_fill(cr);
                          }
                      }});
    frames.push_back({"crate", art::objectFrame("crate"), [](cairo_t* cr, double w, double h) {
                          cairo_rectangle(cr, 2, 2, w - 4, h - 4);
                          cairo_set_source_rgb(cr, 0.72, 0.52, 0.28);
                          cairo_fill_preserve(cr);
                          outline(cr, 2.5);
                          cairo_move_to(cr, 4, 4);
                          cairo_line_to(cr, w - 4, h - 4);
                          // A second move_to starts a separate line, so both diagonals are stroked
                          // by one outline call without being joined.
                          cairo_move_to(cr, w - 4, 4);
                          cairo_line_to(cr, 4, h - 4);
                          outline(cr, 2.0);
                      }});
    frames.push_back({"enemy", art::objectFrame("enemy"), [](cairo_t* cr, double w, double h) {
                          for (int i = 0; i < 4; ++i) {
                              // Four spikes, each a quarter of the width, side by side: the last
                              // one ends exactly at w.
                              const double x = i * w / 4;
                              cairo_move_to(cr, x, h);
                              cairo_line_to(cr, x + w / 8, 2);
                              cairo_line_to(cr, x + w / 4, h);
                          }
                          cairo_close_path(cr);
                          cairo_set_source_rgb(cr, 0.85, 0.15, 0.2);
                          cairo_fill_preserve(cr);
                          outline(cr, 1.5);
                      }});
    auto flag = [](Rgb colour) {
        // Captures the colour by value, because the returned function is stored in the list and
        // runs after flag has returned.
        return [colour](cairo_t* cr, double w, double h) {
            // The pole goes down to the frame's foot, so the flag stands on whatever the frame
            // stands on. The cloth starts at x = 7, the pole's right edge.
            cairo_rectangle(cr, 4, 2, 3, h - 2);
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
            cairo_fill(cr);
            cairo_move_to(cr, 7, 4);
            cairo_line_to(cr, w - 2, 12);
            cairo_line_to(cr, 7, 22);
            cairo_close_path(cr);
            fill(cr, colour);
            cairo_fill_preserve(cr);
            outline(cr, 1.2);
        };
    };
    frames.push_back({"checkpoint", art::objectFrame("checkpoint"), flag(Rgb{0.2, 0.8, 0.3})});
    frames.push_back({"goal", art::objectFrame("goal"), flag(Rgb{1.0, 0.8, 0.1})});
    frames.push_back({"notice", art::objectFrame("notice"), [](cairo_t* cr, double w, double h) {
                          // The post starts at 0.6 of the height, behind the board, whose lower
                          // edge is at 0.62 plus 2 points, so no gap shows between them.
                          cairo_rectangle(cr, w / 2 - 3, h * 0.6, 6, h * 0.4);
                          cairo_set_source_rgb(cr, 0.45, 0.3, 0.18);
                          cairo_fill(cr);
                          roundedRect(cr, 2, 2, w - 4, h * 0.62, 6);
                          // A dark board: the notices' text is white.
                          cairo_set_source_rgb(cr, 0.18, 0.3, 0.27);
                          cairo_fill_preserve(cr);
                          outline(cr, 2.0);
                      }});
    frames.push_back({"zone", art::objectFrame("zone"), [](cairo_t* cr, double w, double h) {
                          cairo_rectangle(cr, 1, 1, w - 2, h - 2);
                          // Mostly transparent, so that what lies behind the zone stays visible;
                          // the dashed border is stronger, at 0.7, and marks the extent.
                          cairo_set_source_rgba(cr, 0.6, 0.4, 1.0, 0.18);
                          cairo_fill_preserve(cr);
                          const double dash[] = {4, 3};
                          cairo_set_dash(cr, dash, 2, 0);
                          cairo_set_source_rgba(cr, 0.6, 0.4, 1.0, 0.7);
                          cairo_set_line_width(cr, 2);
                          cairo_stroke(cr);
                          cairo_set_dash(cr, nullptr, 0, 0);
                      }});
    // The blades repeat every 120 degrees. The second picture's 60 degrees is halfway, and another
    // 60 would look like the first again, so two pictures are enough for an endless spin.
    auto fan = [](double turn) {
        return [turn](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2);
            cairo_arc(cr, 0, 0, w * 0.46, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 0.35, 0.38, 0.45);
            cairo_fill(cr);
            for (int i = 0; i < 3; ++i) {
                cairo_save(cr);
                cairo_rotate(cr, turn + i * 2 * kPi / 3);
                cairo_move_to(cr, 0, 0);
                // The blade ends at 0.4 of the width, inside the disc's radius of 0.46, in each
                // turned position.
                cairo_curve_to(cr, w * 0.1, -w * 0.2, w * 0.35, -w * 0.15, w * 0.4, 0);
                cairo_close_path(cr);
                cairo_set_source_rgb(cr, 0.85, 0.88, 0.92);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            cairo_restore(cr);
        };
    };
    frames.push_back({"emitter", art::objectFrame("emitter"), fan(0)});
    frames.push_back({"emitter2", art::objectFrame("emitter2"), fan(kPi / 3)});
    frames.push_back({"atom", art::objectFrame("atom"), [](cairo_t* cr, double w, double h) {
                          drawAtom(cr, w, h, 1.0, 1.0);
                      }});
    frames.push_back({"molecule", art::objectFrame("molecule"), [](cairo_t* cr, double w, double h) {
                          drawMolecule(cr, w, h, 1.0, 1.0);
                      }});
    // The end frames swell and fade: i = 1, 2, 3 give scales 1.3, 1.6 and 1.9 and opacities 0.67,
    // 0.34 and 0.01. Each function captures i by value, as it runs after the loop is over.
    for (int i = 1; i <= 3; ++i) {
        frames.push_back({"atomend" + std::to_string(i),
                          art::objectFrame(("atomend" + std::to_string(i)).c_str()),
                          [i](cairo_t* cr, double w, double h) {
                              drawAtom(cr, w, h, 1.0 + 0.3 * i, 1.0 - 0.33 * i);
                          }});
        frames.push_back({"moleculeend" + std::to_string(i),
                          art::objectFrame(("moleculeend" + std::to_string(i)).c_str()),
                          [i](cairo_t* cr, double w, double h) {
                              drawMolecule(cr, w, h, 1.0 + 0.3 * i, 1.0 - 0.33 * i);
                          }});
    }
    // Low hills whose foot fades out: standing behind the floor, the fade is hidden; over a
    // pit it fades into the far land the stages draw behind it in the foot's own shade. Drawn at their frame's size, and only as tall
    // as they are, for every point of them is filled while the stage is drawn.
    frames.push_back({"hills", art::objectFrame("hills"), [](cairo_t* cr, double w, double h) {
                          // The height below which the hills fade; it must stay above 0, so the
                          // frame has to be taller than 24 points.
                          const double foot = h - 24;
                          cairo_move_to(cr, 0, h);
                          for (double x = 0; x <= w; x += 8) {
                              // Two long waves and five short ones across the width. Both sines
                              // are 0 at x = 0 and x = w, so the two ends have the same height,
                              // foot - 32. The heights together swing by at most 32, which keeps
                              // the ridge between foot - 64 and foot. The step of 8 reaches w
                              // exactly if the width is a multiple of 8.
                              cairo_line_to(cr, x, foot - 32 - 22 * std::sin(x / w * 4 * kPi) -
                                                       10 * std::sin(x / w * 10 * kPi));
                          }
                          cairo_line_to(cr, w, h);
                          cairo_close_path(cr);
                          cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
                          cairo_pattern_add_color_stop_rgba(g, 0, 0.45, 0.6, 0.8, 1);
                          // Opaque down to the foot, then fading to nothing at the frame's lower
                          // edge. In a frame 96 high the fade would start at 72 / 96 = 0.75.
                          cairo_pattern_add_color_stop_rgba(g, foot / h, 0.3, 0.43, 0.65, 1);
                          cairo_pattern_add_color_stop_rgba(g, 1, 0.28, 0.4, 0.62, 0);
                          cairo_set_source(cr, g);
                          cairo_fill(cr);
                          cairo_pattern_destroy(g);
                      }});
    // A moving platform at its own size: a steel girder with a light top edge.
    frames.push_back({"mover", art::objectFrame("mover"), [](cairo_t* cr, double w, double h) {
                          cairo_rectangle(cr, 1, 1, w - 2, h - 2);
                          cairo_set_source_rgb(cr, 0.85, 0.5, 0.18);
                          cairo_fill_preserve(cr);
                          outline(cr, 1.5);
                          cairo_rectangle(cr, 2, 2, w - 4, 3);
                          cairo_set_source_rgb(cr, 1.0, 0.75, 0.4);
                          cairo_fill(cr);
                          // Separate braces, each 12 wide with 12 between them: from 12 up to 18
                          // and down to 24, the next from 36. They gather in one path, stroked
                          // once after the loop.
                          for (double x = 12; x < w; x += 24) {
                              cairo_move_to(cr, x, h - 3);
                              cairo_line_to(cr, x + 6, 6);
                              cairo_line_to(cr, x + 12, h - 3);
                          }
                          cairo_set_source_rgb(cr, 0.55, 0.3, 0.1);
                          cairo_set_line_width(cr, 1.5);
                          cairo_stroke(cr);
                      }});
    // Scenery of the stages: a factory's gear and pipes, a tree, a lab's mast, a star and a
    // tuft of grass, in the pale tints of things far away.
    frames.push_back({"gear", art::objectFrame("gear"), [](cairo_t* cr, double w, double h) {
                          cairo_save(cr);
                          cairo_translate(cr, w / 2, h / 2);
                          const int teeth = 12;
                          // Twenty-four steps of 15 degrees, alternately a tooth at 0.48 of the
                          // width and a gap at 0.4. Each covers 7.5 degrees to both sides of its
                          // angle, so it ends at the angle where the next begins and the flanks
                          // run straight outward.
                          for (int i = 0; i < teeth * 2; ++i) {
                              const double a = i * kPi / teeth;
                              const double r = i % 2 ? w * 0.4 : w * 0.48;
                              const double half = kPi / teeth / 2;
                              cairo_line_to(cr, r * std::cos(a - half), r * std::sin(a - half));
                              cairo_line_to(cr, r * std::cos(a + half), r * std::sin(a + half));
                          }
                          cairo_close_path(cr);
                          // Without a new sub-path cairo would draw a line from the teeth to the
                          // start of the hole.
                          cairo_new_sub_path(cr);
                          // Run against the direction of the teeth: under cairo's default winding
                          // rule the two cancel out and the middle stays open. A plain arc would
                          // be filled over.
                          cairo_arc_negative(cr, 0, 0, w * 0.14, 2 * kPi, 0);
                          cairo_set_source_rgb(cr, 0.62, 0.6, 0.56);
                          cairo_fill(cr);
                          for (int i = 0; i < 6; ++i) {
                              cairo_save(cr);
                              cairo_rotate(cr, i * kPi / 3);
                              // The spokes reach from 0.16 to 0.36 of the width, between the hole
                              // and the bottom of the gaps. Points are transformed when added, so
                              // the six can be filled together after their rotations are undone.
                              cairo_rectangle(cr, w * 0.16, -w * 0.03, w * 0.2, w * 0.06);
                              cairo_restore(cr);
                          }
                          cairo_set_source_rgb(cr, 0.55, 0.53, 0.5);
                          cairo_fill(cr);
                          cairo_restore(cr);
                      }});
    frames.push_back({"tree", art::objectFrame("tree"), [](cairo_t* cr, double w, double h) {
                          // The trunk goes down to the frame's foot whole: behind the
                          // floor it is hidden, over a pit it stands on the far land.
                          cairo_rectangle(cr, w / 2 - 6, h * 0.55, 12, h * 0.45);
                          cairo_set_source_rgb(cr, 0.42, 0.36, 0.3);
                          cairo_fill(cr);
                          // Centres are fractions of width and height, but the radius takes the
                          // width alone, which keeps the puffs round in a tall frame. They are
                          // painted after the trunk and hide its top.
                          const double puffs[5][3] = {{0.5, 0.22, 0.3}, {0.3, 0.38, 0.24},
                                                      {0.7, 0.38, 0.24}, {0.5, 0.45, 0.28},
                                                      {0.5, 0.12, 0.2}};
                          for (const auto& p : puffs) {
                              cairo_arc(cr, p[0] * w, p[1] * h, p[2] * w, 0, 2 * kPi);
                              cairo_set_source_rgb(cr, 0.36, 0.62, 0.45);
                              cairo_fill(cr);
                          }
                      }});
    frames.push_back({"tower", art::objectFrame("tower"), [](cairo_t* cr, double w, double h) {
                          cairo_set_source_rgb(cr, 0.5, 0.55, 0.72);
                          cairo_set_line_width(cr, 3);
                          cairo_move_to(cr, w * 0.15, h);
                          cairo_line_to(cr, w * 0.5, 16);
                          cairo_line_to(cr, w * 0.85, h);
                          cairo_stroke(cr);
                          for (double y = 40; y < h; y += 36) {
                              // Half the distance between the legs at height y: 0 at the top, y =
                              // 16, and 0.35 of the width at the foot, so the upper ends of each
                              // cross lie on the legs.
                              const double half = (y - 16) / (h - 16) * w * 0.35;
                              cairo_move_to(cr, w * 0.5 - half, y);
                              // The last cross is shortened to end at the frame's foot.
                              cairo_line_to(cr, w * 0.5 + half, y + 36 > h ? h : y + 36);
                              cairo_move_to(cr, w * 0.5 + half, y);
                              cairo_line_to(cr, w * 0.5 - half, y + 36 > h ? h : y + 36);
                          }
                          cairo_set_line_width(cr, 1.5);
                          cairo_stroke(cr);
                          cairo_arc(cr, w * 0.5, 12, 6, 0, 2 * kPi);
                          cairo_set_source_rgb(cr, 1.0, 0.45, 0.4);
                          cairo_fill(cr);
                      }});
    frames.push_back({"pipes", art::objectFrame("pipes"), [](cairo_t* cr, double w, double) {
                          for (int i = 0; i < 3; ++i) {
                              const double y = 10 + i * 20;
                              cairo_rectangle(cr, 0, y, w, 10);
                              cairo_set_source_rgb(cr, 0.58 - 0.04 * i, 0.56 - 0.04 * i, 0.52);
                              cairo_fill(cr);
                              // The clamps start at 24, 64 and 104 on the three pipes and repeat
                              // every 96, so they don't line up in columns. Each stands out 2
                              // points above and below its pipe.
                              for (double x = 24 + 40 * i; x < w; x += 96) {
                                  cairo_rectangle(cr, x, y - 2, 8, 14);
                                  cairo_set_source_rgb(cr, 0.48, 0.46, 0.43);
                                  cairo_fill(cr);
                              }
                          }
                      }});
    frames.push_back({"star", art::objectFrame("star"), [](cairo_t* cr, double w, double h) {
                          cairo_move_to(cr, w / 2, 1);
                          cairo_line_to(cr, w * 0.6, h * 0.4);
                          cairo_line_to(cr, w - 1, h / 2);
                          cairo_line_to(cr, w * 0.6, h * 0.6);
                          cairo_line_to(cr, w / 2, h - 1);
                          cairo_line_to(cr, w * 0.4, h * 0.6);
                          cairo_line_to(cr, 1, h / 2);
                          cairo_line_to(cr, w * 0.4, h * 0.4);
                          cairo_close_path(cr);
                          cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
                          cairo_fill(cr);
                      }});
    frames.push_back({"tuft", art::objectFrame("tuft"), [](cairo_t* cr, double w, double h) {
                          for (int i = 0; i < 5; ++i) {
                              // Spreads five blades evenly from 4 to w - 4. They lean outward from
                              // the middle one, by -3 to 3 points, and their tips alternate
                              // between 2 and 6.
                              const double x = 4 + i * (w - 8) / 4;
                              cairo_move_to(cr, x - 2, h);
                              cairo_line_to(cr, x + (i - 2) * 1.5, 2 + (i % 2) * 4);
                              cairo_line_to(cr, x + 2, h);
                              cairo_close_path(cr);
                          }
                          cairo_set_source_rgb(cr, 0.3, 0.66, 0.28);
                          cairo_fill(cr);
                      }});
    frames.push_back({"cloud", art::objectFrame("cloud"), [](cairo_t* cr, double, double) {
                          // Fixed points that ignore the frame's size: the puffs span x from 10 to
                          // 112 and y from 4 to 64, so a smaller frame would cut them. Where two
                          // overlap, the opacity rises from 0.85 to about 0.98.
                          const double puffs[4][3] = {{30, 40, 20}, {60, 30, 26}, {92, 40, 20}, {62, 46, 18}};
                          for (const auto& p : puffs) {
                              cairo_arc(cr, p[0], p[1], p[2], 0, 2 * kPi);
                              cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
                              cairo_fill(cr);
                          }
                      }});
    // The sky behind a stage, white tinted by the stage's colour: an even top quarter, an
    // even bottom quarter and the gradient between them, stretched so that the gradient
    // spans the level and the even parts lie outside it.
    frames.push_back({"sky", art::objectFrame("sky"), [](cairo_t* cr, double w, double h) {
                          cairo_rectangle(cr, 0, 0, w, h);
                          cairo_pattern_t* g = cairo_pattern_create_linear(0, h * 0.25, 0, h * 0.75);
                          cairo_pattern_add_color_stop_rgb(g, 0, 0.8, 0.8, 0.8);
                          cairo_pattern_add_color_stop_rgb(g, 1, 1, 1, 1);
                          // Holds the end colours beyond the gradient's two ends; this is what
                          // makes the top and bottom quarters even.
                          cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
                          cairo_set_source(cr, g);
                          cairo_fill(cr);
                          cairo_pattern_destroy(g);
                      }});
    return frames;
}

bool makeObjects(const std::string& folder, const std::string& imageFolder, int scale)
{
    using namespace art;
    // Draws the object sheet at one scale, as makeCharacter does for the hero, but with each
    // frame's place taken from the catalogue rather than counted. The image size is fixed, so a
    // new piece must fit into it.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, kObjectsImageW * scale, kObjectsImageH * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    LVDictBuilder document = LVSheetWriter::document();
    LVDictBuilder sheet = LVSheetWriter::sheet(kObjectsSheet, kObjectsImage);
    for (const ObjectFrame& f : objectFrames()) {
        // A cairo clip can only be narrowed, so it must be undone after each frame, or the next
        // frame would draw nothing. The clip also cuts the swollen end frames at their own
        // rectangle.
        cairo_save(cr);
        cairo_rectangle(cr, f.rect.x, f.rect.y, f.rect.w, f.rect.h);
        cairo_clip(cr);
        cairo_translate(cr, f.rect.x, f.rect.y);
        f.draw(cr, f.rect.w, f.rect.h);
        cairo_restore(cr);
        extrude(surface, f.rect, scale);
        LVSheetWriter::addSprite(sheet, f.name,
                                 LVSheetWriter::sprite(kObjectsSheet, f.rect.x, f.rect.y,
                                                       f.rect.w, f.rect.h));
    }
    // The items' end animations, the piston's push and the fan's spin.
    struct Animation
    {
        const char* name;
        std::vector<Rect> frames;
        bool loop;
        float delay;
    };
    // These reuse pictures already drawn above by looking up their rectangles again; no new pixels
    // are made. The flag's wave switches between the checkpoint's green flag and the goal's yellow
    // one.
    const std::vector<Animation> animations = {
        {kAtomEnd, {objectFrame("atomend1"), objectFrame("atomend2"), objectFrame("atomend3")},
         false, 0.06f},
        {kMoleculeEnd,
         {objectFrame("moleculeend1"), objectFrame("moleculeend2"), objectFrame("moleculeend3")},
         false, 0.06f},
        {kFanSpin, {objectFrame("emitter"), objectFrame("emitter2")}, true, 0.05f},
        {kFlagWave, {objectFrame("checkpoint"), objectFrame("goal")}, true, 0.2f},
    };
    for (const Animation& a : animations) {
        LVDictBuilder animation = LVSheetWriter::animation(a.name, kObjectsSheet, kObjectsImage, a.delay);
        animation.flag(LVKey::Loop, a.loop);
        for (const Rect& r : a.frames) {
            animation.append(LVKey::Frames, LVSheetWriter::frame(r.x, r.y, r.w, r.h, 1));
        }
        document.append(LVKey::AnimationsList, animation);
    }
    document.append(LVKey::SheetsInfo, sheet);
    cairo_destroy(cr);
    bool ok = writePng(surface, imageFolder + kObjectsImage);
    cairo_surface_destroy(surface);
    // At scales 2 and 4 the left side is true at once and the image alone decides. At scale 1 the
    // document is written even if the image failed, and both must succeed.
    return (scale != 1 || LVWriteDocument(document, folder + kObjectsDocument)) && ok;
}

// A soft round dot for the particles.
bool makeSpark(const std::string& folder)
{
    // One size of 32 x 32 pixels, with no scale. The white fades to nothing at radius 16, so the
    // square's corners, which lie further out, are fully transparent.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    const bool ok = writePng(surface, folder + "Particles/" + art::kSparkImage);
    cairo_surface_destroy(surface);
    return ok;
}

// Builds a particle list from the few values that differ between the effects; the spreads are
// derived from them. A lifespan of 0.6 gets a variance of 0.18, a speed of 20 gets 6, a start size
// of 14 gets 3.5. Start and finish colour are the same but for the alpha, from 0.9 to 0, so a
// particle fades without changing its hue.
LVDictBuilder particles(float lifespan, float speed, float angleVariance, float start, float end,
                        int count, float red, float green, float blue, float gravityY)
{
    LVDictBuilder p;
    p.text("textureFileName", art::kSparkImage)
        .number("emitterType", 0)
        .number("maxParticles", count)
        .number("duration", -1)
        .number("particleLifespan", lifespan)
        .number("particleLifespanVariance", lifespan * 0.3)
        .number("angle", 90)
        .number("angleVariance", angleVariance)
        .number("speed", speed)
        .number("speedVariance", speed * 0.3)
        .number("gravityx", 0)
        .number("gravityy", gravityY)
        .number("sourcePositionVariancex", 4)
        .number("sourcePositionVariancey", 2)
        .number("startParticleSize", start)
        .number("startParticleSizeVariance", start * 0.25)
        .number("finishParticleSize", end)
        .number("finishParticleSizeVariance", 0)
        .number("startColorRed", red)
        .number("startColorGreen", green)
        .number("startColorBlue", blue)
        .number("startColorAlpha", 0.9)
        .number("finishColorRed", red)
        .number("finishColorGreen", green)
        .number("finishColorBlue", blue)
        .number("finishColorAlpha", 0)
        .number("blendFuncSource", 770)
        .number("blendFuncDestination", 1);
    return p;
}

} // namespace

// Returns 0 when all was written, 1 when a write failed and 2 for a wrong call. A failure doesn't
// stop the run: the remaining pieces are still made.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-art OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    // Outer folders come before inner ones, and all of them before the files that go into them.
    makeFolder(root);
    const std::string folder = root + art::kFolder;
    makeFolder(folder);
    makeFolder(folder + "Particles");
    bool ok = true;
    // Where each scale's images go. The documents don't follow this table: makeCharacter and
    // makeObjects get the level folder separately and write them there in the scale 1 round.
    const struct { const char* folder; int scale; } images[] = {
        {art::kFolder, 1}, {"hd/", 2}, {"ipadhd/", 4}};
    for (const auto& image : images) {
        makeFolder(root + image.folder);
        // The maker stands left of && so that it runs whatever came before; with ok first, one
        // failure would silently skip the rest.
        ok = makeCharacter(folder, root + image.folder, image.scale) && ok;
        ok = makeObjects(folder, root + image.folder, image.scale) && ok;
        ok = art::makeTiles(root + image.folder, image.scale) && ok;
    }
    // Outside the loop, since the spark and the particle lists exist once and not per scale.
    ok = makeSpark(folder) && ok;
    // The two effects differ in character: the trail is bluish, slow and short-lived with large
    // dots, while the sparks are orange, three times as fast and pulled down more strongly, -80
    // against -20.
    ok = LVWriteDocument(particles(0.6f, 20, 30, 14, 2, 40, 0.5f, 0.85f, 1.0f, -20),
                         folder + art::kTrailParticles) && ok;
    ok = LVWriteDocument(particles(1.0f, 60, 25, 10, 1, 60, 1.0f, 0.6f, 0.2f, -80),
                         folder + art::kSparkParticles) && ok;
    return ok ? 0 : 1;
}
