/*
 * Computes six small RGBA pictures pixel by pixel, packs them side by side into one sheet, and
 * writes that sheet as a PNG with a plist naming each picture's rectangle. The drawing functions
 * measure from the bottom left and test pixel centres (x + 0.5), while Image stores its rows from
 * the top. Round shapes get their soft edges from ring(), and pixels that are skipped stay
 * transparent. The PNG is written first, and the plist only if that worked.
 */
#include "tools/content/ColourPickerArt.h"

#include "tools/png-file/PngFile.h"
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace content {

namespace {

// Four bytes a pixel, top row first, starting out fully transparent. Colour is stored as given,
// not multiplied by alpha.
struct Image
{
    int w, h;
    std::vector<std::uint8_t> rgba;
    Image(int w, int h) : w(w), h(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    // x right, y up from the bottom left, as the picker measures.
    void set(int x, int yUp, double r, double g, double b, double a)
    {
        // Flips y: in a 16 by 16 image, set(0, 0) lands in row 15, at byte 15 * 16 * 4 = 960.
        // Nothing checks the range, so x and yUp must lie inside the image.
        const size_t i = (size_t(h - 1 - yUp) * size_t(w) + size_t(x)) * 4;
        auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        rgba[i] = byte(r);
        rgba[i + 1] = byte(g);
        rgba[i + 2] = byte(b);
        rgba[i + 3] = byte(a);
    }
};

// Takes h in degrees, not negative; 360 wraps to 0. The circle splits into six sectors of 60
// degrees, and f is how far h is into its sector. For h 210 with s and v at 1, i is 3 and f 0.5,
// which gives r 0, g 0.5, b 1.
void hsvToRgb(double h, double s, double v, double& r, double& g, double& b)
{
    const double hh = std::fmod(h, 360.0) / 60.0;
    const int i = int(hh);
    const double f = hh - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
}

// Coverage of a pixel centre between two radii, softened over one pixel.
double ring(double d, double inner, double outer)
{
    // A centre exactly on a radius gets 0.5, and half a pixel further in gets 1: ring(60, 60, 79)
    // is min(0.5, 19.5) = 0.5.
    return std::clamp(std::min(d - inner + 0.5, outer - d + 0.5), 0.0, 1.0);
}

Image panel()
{
    // The ring (outer radius 80) sits 8 in from the bottom left; the panel leaves room
    // for it with its centre 10 left of the panel's.
    Image im(196, 176);
    for (int y = 0; y < im.h; ++y) {
        for (int x = 0; x < im.w; ++x) {
            // Distance to the nearest side; centres at 0.5, 1.5 and 2.5 fall under 3, which makes
            // a lighter border three pixels wide.
            const double edge = std::min({x + 0.5, im.w - x - 0.5, y + 0.5, im.h - y - 0.5});
            const double shade = edge < 3 ? 0.55 : 0.22;
            im.set(x, y, shade, shade, shade + 0.03, 1);
        }
    }
    return im;
}

Image hueRing()
{
    Image im(160, 160);
    for (int y = 0; y < im.h; ++y) {
        for (int x = 0; x < im.w; ++x) {
            const double dx = x + 0.5 - 80, dy = y + 0.5 - 80;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double a = ring(d, 60, 79);
            if (a <= 0)
                continue;
            // The picker reads the hue as the angle seen from the centre plus 180 degrees.
            const double hue = std::atan2(dy, dx) * 180 / M_PI + 180;
            double r, g, b;
            // Since 180 is added, red lies on the left of the ring and cyan (180) on the right.
            hsvToRgb(hue, 1, 1, r, g, b);
            im.set(x, y, r, g, b, a);
        }
    }
    return im;
}

// The disc: white, tinted by the hue; the overlay turns that tint into the colour of each
// point's saturation (across the picking square) and brightness (up it).
Image disc(bool overlay)
{
    Image im(120, 120);
    for (int y = 0; y < im.h; ++y) {
        for (int x = 0; x < im.w; ++x) {
            const double dx = x + 0.5 - 60, dy = y + 0.5 - 60;
            // The inner radius of -1 can never cut anything off, so this is a filled disc that
            // fades out at radius 60.
            const double cover = ring(std::sqrt(dx * dx + dy * dy), -1, 59.5);
            if (cover <= 0)
                continue;
            if (!overlay) {
                im.set(x, y, 1, 1, 1, cover);
                continue;
            }
            // Saturation falls from 1 at x 35 to 0 at x 95, and brightness rises from 0 at y 35 to
            // 1 at y 95; outside that square both are held at the nearest end.
            const double s = std::clamp(1 - (x + 0.5 - 35) / 60, 0.0, 1.0);
            const double v = std::clamp((y + 0.5 - 35) / 60, 0.0, 1.0);
            // Over the hue C: alpha a and grey o give v (s C + (1 - s)) exactly.
            const double a = 1 - v * s;
            // With s and v at 0.5, a is 0.75 and o is 1/3, so blending gives 0.25 + 0.25 C. Where
            // s and v are both 1, a is 0: the bare hue shows, and the test avoids 0 / 0.
            const double o = a > 0 ? v * (1 - s) / a : 0;
            im.set(x, y, o, o, o, a * cover);
        }
    }
    return im;
}

Image shadow()
{
    Image im(120, 120);
    for (int y = 0; y < im.h; ++y) {
        for (int x = 0; x < im.w; ++x) {
            const double dx = x + 0.5 - 60, dy = y + 0.5 - 60;
            // A thin dark rim, at most 0.6 opaque, just inside the disc's edge.
            const double a = ring(std::sqrt(dx * dx + dy * dy), 57, 60) * 0.6;
            if (a > 0)
                im.set(x, y, 0, 0, 0, a);
        }
    }
    return im;
}

Image knob()
{
    Image im(16, 16);
    for (int y = 0; y < im.h; ++y) {
        for (int x = 0; x < im.w; ++x) {
            const double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double white = ring(d, 4.5, 6.5);
            const double dark = ring(d, 3, 7.9);
            // White is tested first and drawn fully opaque wherever it has some coverage; the dark
            // ring shows only on either side of it, and the centre stays clear.
            if (white > 0)
                im.set(x, y, 1, 1, 1, 1);
            else if (dark > 0)
                im.set(x, y, 0, 0, 0, dark);
        }
    }
    return im;
}

bool writePng(const std::string& path, const Image& im)
{
    return pibo::png::write(path, im.w, im.h, im.rgba);
}

} // namespace

bool writeColourPickerSheet(const std::string& folder)
{
    struct Entry
    {
        const char* name;
        Image image;
    };
    std::vector<Entry> entries = {
        {"menuColourPanelBackground.png", panel()}, {"huePickerBackground.png", hueRing()},
        {"colourPickerBackground.png", disc(false)}, {"colourPickerOverlay.png", disc(true)},
        {"colourPickerShadow.png", shadow()},       {"colourPicker.png", knob()},
    };
    // One row, each image after the one before, one pixel apart.
    int width = 0, height = 0;
    // The widths add up to 732, plus one for each of the six pictures: the sheet is 738 wide and
    // 176 high, as high as the panel. The spare column keeps neighbours apart when the texture is
    // filtered.
    for (const Entry& e : entries) {
        width += e.image.w + 1;
        height = std::max(height, e.image.h);
    }
    Image sheet(width, height);
    std::string frames;
    int x = 0;
    for (const Entry& e : entries) {
        // Pictures are aligned at the top, so textureRect has y 0 throughout; the hue ring, second
        // in the row, gets {{197,0},{160,160}}.
        for (int row = 0; row < e.image.h; ++row)
            std::copy_n(&e.image.rgba[size_t(row) * size_t(e.image.w) * 4], size_t(e.image.w) * 4,
                        &sheet.rgba[(size_t(row) * size_t(width) + size_t(x)) * 4]);
        const std::string size = "{" + std::to_string(e.image.w) + "," + std::to_string(e.image.h) + "}";
        frames += std::string("\t\t<key>") + e.name + "</key>\n\t\t<dict>\n" +
                  "\t\t\t<key>spriteSize</key><string>" + size + "</string>\n" +
                  "\t\t\t<key>spriteOffset</key><string>{0,0}</string>\n" +
                  "\t\t\t<key>spriteSourceSize</key><string>" + size + "</string>\n" +
                  "\t\t\t<key>textureRect</key><string>{{" + std::to_string(x) + ",0}," + size +
                  "}</string>\n\t\t\t<key>textureRotated</key><false/>\n\t\t</dict>\n";
        x += e.image.w + 1;
    }
    const std::string dir = folder + "extensions";
    // mkdir makes one level at a time, so the parent goes first. Its result is not looked at, as
    // the folder may already exist; if a folder could not be made, writing the PNG fails.
    mkdir(folder.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    if (!writePng(dir + "/SGControlColourPickerSpriteSheet.png", sheet))
        return false;
    std::ofstream plist(dir + "/SGControlColourPickerSpriteSheet.plist", std::ios::binary);
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
             "\t<key>frames</key>\n\t<dict>\n"
          << frames
          << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n\t\t<key>format</key><integer>3</integer>\n"
             "\t\t<key>textureFileName</key><string>SGControlColourPickerSpriteSheet.png</string>\n"
             "\t</dict>\n</dict>\n</plist>\n";
    // Flushing first brings out errors that buffered output would still hide; a file that did not
    // open also ends up false here.
    return bool(plist.flush());
}

} // namespace content
