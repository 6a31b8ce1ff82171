// controls-gallery: one window holding every GUI control (push button, nine-slice sprite,
// scroll view, table view, slider, potentiometer, stepper, switch, edit box and the colour
// picker), all driven by the mouse. Images are drawn by code.
//
//   controls-gallery [--frames N] [--shot FRAME FILE.png]
#include "tools/frame-watcher/DemoApplication.h"
#include "tools/frame-watcher/FrameWatcher.h"
#include <sys/stat.h>
#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/nodes/SGProgressTimer.h"
#include "engine/platform/SGApplication.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGControlColourPicker.h"
#include "extensions/gui/SGControlPotentiometer.h"
#include "extensions/gui/SGControlSlider.h"
#include "extensions/gui/SGControlStepper.h"
#include "extensions/gui/SGControlSwitch.h"
#include "extensions/gui/SGEditBox.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "extensions/gui/SGScrollView.h"
#include "extensions/gui/SGTableView.h"
#include "tools/content/ColourPickerArt.h"

using namespace sg;
using namespace sg::extension;

namespace {

// Both numbers keep 0 and the path stays empty when their options are not given; launch hands all
// three to the FrameWatcher unchanged.
struct Options
{
    int frames = 0;
    int shotFrame = 0;
    std::string shotFile;
};

// Returns false for anything that is not one of the two options with its full set of values, and
// main then prints the usage. Options may come in either order, and a repeated one overwrites the
// earlier value.
bool parseOptions(int argc, char** argv, Options& options)
{
    // Each branch checks that its values exist before it steps i over them, so "--frames" as the
    // last word falls through to the return of false instead of reading past argv.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            options.frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--shot") == 0 && i + 2 < argc) {
            options.shotFrame = std::atoi(argv[++i]);
            options.shotFile = argv[++i];
        } else
            return false;
    }
    // atoi gives 0 for text that holds no number, so "--shot x a.png" is refused here because a
    // shot needs a frame of 1 or more, while "--frames x" passes as 0.
    return options.frames >= 0 && (options.shotFile.empty() || options.shotFrame > 0);
}

// A w x h texture whose pixel colours (x right, y up, each from 0 to 1) come from paint.
SGTexture2D* paintTexture(int w, int h, const std::function<void(double, double, double*)>& paint)
{
    // Four bytes per pixel. The casts to size_t come before the multiplication, so the product is
    // not computed in int.
    std::vector<std::uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double rgba[4] = {0, 0, 0, 0};
            // paint receives the centre of the pixel, in pixels. The buffer's first row is the top
            // one, so y is turned round: with h = 24, row 0 is painted at y = 23.5 and row 23 at y
            // = 0.5.
            paint(x + 0.5, h - y - 0.5, rgba);
            // Values outside 0 to 1 are clamped before the conversion to a byte, which lets the
            // painters work out soft edges loosely; 0.5 becomes 127.5 and is rounded to 128.
            for (int c = 0; c < 4; ++c)
                pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] =
                    std::uint8_t(std::lround(std::fmin(1, std::fmax(0, rgba[c])) * 255));
        }
    }
    auto* texture = new SGTexture2D();
    texture->initWithData(pixels.data(), kSGTexture2DPixelFormat_RGBA8888, unsigned(w), unsigned(h),
                          SGSize(float(w), float(h)));
    // The reference made by new is handed to the autorelease pool, so a caller that wants to keep
    // the texture must retain it or give it to an object that does.
    texture->autorelease();
    return texture;
}

// An opaque sprite of one colour; the painter ignores the position.
SGSprite* solid(int w, int h, double r, double g, double b)
{
    return SGSprite::createWithTexture(paintTexture(w, h, [=](double, double, double* c) {
        c[0] = r, c[1] = g, c[2] = b, c[3] = 1;
    }));
}

// A round sprite of diameter d, clear outside the circle. With notch set it carries a dark mark
// near its top, which makes a turn of the disc visible.
SGSprite* disc(int d, double r, double g, double b, bool notch = false)
{
    return SGSprite::createWithTexture(paintTexture(d, d, [=](double x, double y, double* c) {
        const double dx = x - d / 2.0, dy = y - d / 2.0;
        // The distance still left to the rim, clamped to 0 to 1, serves as alpha and gives an edge
        // one pixel soft. For d = 20, a pixel 9.5 from the centre gets 10 - 9.5 = 0.5, and one 9
        // or less from it is opaque.
        const double cover = std::fmin(1, std::fmax(0, d / 2.0 - std::sqrt(dx * dx + dy * dy)));
        // For d = 50 the mark is the four pixel columns about the centre, from 12.5 above it up to
        // the rim. Alpha still comes from cover, so the mark ends along the curve of the disc.
        const bool mark = notch && std::fabs(dx) < 2 && dy > d / 4.0;
        c[0] = mark ? 0.1 : r, c[1] = mark ? 0.1 : g, c[2] = mark ? 0.1 : b, c[3] = cover;
    }));
}

// A rounded panel for nine-slice backgrounds.
SGScale9Sprite* panel(double r, double g, double b)
{
    // d is the distance to a square reaching 6 to each side of the centre, so the shape is that
    // square grown by a radius of 6. At (23.5, 12.5) d is 5.5, which gives the darker rim and
    // alpha 0.5; at the corner (23.5, 23.5) d is about 7.8 and the pixel is clear.
    SGTexture2D* texture = paintTexture(24, 24, [=](double x, double y, double* c) {
        const double dx = std::fmax(0, std::fabs(x - 12) - 6), dy = std::fmax(0, std::fabs(y - 12) - 6);
        const double d = std::sqrt(dx * dx + dy * dy);
        const double edge = d > 4.5 ? 0.6 : 1;
        c[0] = r * edge, c[1] = g * edge, c[2] = b * edge, c[3] = std::fmin(1, std::fmax(0, 6 - d));
    });
    // The middle 8 x 8 pixels stretch and an 8-pixel border keeps its thickness. The border must
    // stay wider than the corner radius of 6, or the curves would be stretched too.
    return SGScale9Sprite::createWithSpriteFrame(SGSpriteFrame::createWithTexture(texture, SGRect(0, 0, 24, 24)),
                                                 SGRect(8, 8, 8, 8));
}

SGLabelTTF* caption(const char* text, SGPoint at)
{
    SGLabelTTF* label = SGLabelTTF::create(text, "", 11);
    label->setPosition(at);
    label->setColor(sgColor3B{200, 200, 210});
    return label;
}

// The list of the table view: 30 rows, reusing the cells handed back.
class Rows : public SGTableViewDataSource, public SGTableViewDelegate
{
public:
    // Two points larger each way than the 108 x 22 background of a cell, which leaves a gap
    // between rows. The width matches that of the table view.
    SGSize tableCellSizeForIndex(SGTableView*, unsigned int) override { return SGSize(110, 24); }
    SGTableViewCell* tableCellAtIndex(SGTableView* table, unsigned int idx) override
    {
        // A null result means no used cell is waiting, so one is built with its background and
        // label. A cell that does come back already has both children and needs just new contents.
        SGTableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = SGTableViewCell::create();
            SGLayerColor* back = SGLayerColor::create(sgColor4B{60, 70, 90, 255}, 108, 22);
            // Tags 1 and 2 are how the children of a reused cell are found again below; the static
            // casts there rely on each tag staying with its type.
            back->setTag(1);
            cell->addChild(back);
            SGLabelTTF* label = SGLabelTTF::create("", "", 12);
            label->setAnchorPoint(SGPoint(0, 0.5f));
            label->setPosition(SGPoint(6, 11));
            label->setTag(2);
            cell->addChild(label);
        }
        // Runs for new and reused cells alike, since a reused one still shows its former row.
        // Indices start at 0 and names at 1: index 0 gives "Row 1" on the lighter colour, index 1
        // gives "Row 2" on the darker one.
        const std::string text = "Row " + std::to_string(idx + 1);
        static_cast<SGLabelTTF*>(cell->getChildByTag(2))->setString(text.c_str());
        static_cast<SGLayerColor*>(cell->getChildByTag(1))->setColor(
            idx % 2 ? sgColor3B{60, 70, 90} : sgColor3B{75, 85, 110});
        return cell;
    }
    unsigned int numberOfCellsInTableView(SGTableView*) override { return 30; }
    void scrollViewDidScroll(SGScrollView*) override {}
    void scrollViewDidZoom(SGScrollView*) override {}
    void tableCellTouched(SGTableView*, SGTableViewCell* cell) override
    {
        SGLog("controls-gallery: row %u touched", cell->getIdx() + 1);
    }
};

// The shared event target of the gallery's controls: it logs what they report and passes the
// picker's colour on to the swatch.
class Printer : public SGObject
{
public:
    // One handler serves every control with a value, so the type of the sender decides what is
    // read from it. A control of another type is ignored without a message until it gets a branch
    // here.
    void changed(SGObject* sender, SGControlEvent)
    {
        if (auto* slider = dynamic_cast<SGControlSlider*>(sender))
            SGLog("controls-gallery: slider %.2f", slider->getValue());
        else if (auto* knob = dynamic_cast<SGControlPotentiometer*>(sender))
            SGLog("controls-gallery: potentiometer %.2f", knob->getValue());
        else if (auto* stepper = dynamic_cast<SGControlStepper*>(sender))
            SGLog("controls-gallery: stepper %.0f", stepper->getValue());
        else if (auto* toggle = dynamic_cast<SGControlSwitch*>(sender))
            SGLog("controls-gallery: switch %s", toggle->isOn() ? "on" : "off");
        else if (auto* picker = dynamic_cast<SGControlColourPicker*>(sender)) {
            const sgColor3B c = picker->getColor();
            SGLog("controls-gallery: colour %d %d %d", c.r, c.g, c.b);
            // launch connects the picker before it sets the swatch, so a colour arriving in
            // between is logged and goes no further.
            if (m_swatch)
                m_swatch->setColor(c);
        }
    }
    void pressed(SGObject*, SGControlEvent) { SGLog("controls-gallery: button pressed"); }
    // Not retained here: the scene holds the swatch as its child, and this pointer is good for as
    // long as the swatch lives.
    SGLayerColor* m_swatch = nullptr;
};

// Builds the whole window in launch and owns the objects the controls call back: the rows, the
// edit box delegate and the printer.
class Gallery : public pibo::DemoApplication
{
public:
    explicit Gallery(const Options& options) : m_options(options) {}
    // Gives back the reference that launch took with new; the pointer is still null if launch did
    // not run.
    ~Gallery() override { SG_SAFE_RELEASE(m_printer); }

    bool launch(SGDirector* director) override
    {
        auto* watcher = new pibo::FrameWatcher("controls-gallery", m_options.frames,
                                               m_options.shotFrame, m_options.shotFile);
        director->setNotificationNode(watcher);
        // Drops the reference from new, leaving the director's hold on the notification node to
        // keep the watcher alive.
        watcher->release();

        // The colour picker's sheet, drawn into a folder of our own.
        const std::string folder = "/tmp/pibo-controls-gallery/";
        // Has to happen before the picker is created further down, so that its images can be
        // found. If the sheet cannot be written, the rest of the gallery is still built.
        if (content::writeColourPickerSheet(folder))
            SGFileUtils::sharedFileUtils()->addSearchPath(folder);

        // Created before any control is connected to it, and not autoreleased: this reference
        // belongs to the gallery until its destructor.
        m_printer = new Printer();
        const SEL_SGControlHandler changed = sgcontrol_selector(Printer::changed);
        SGScene* scene = SGScene::create();
        scene->addChild(SGLayerColor::create(sgColor4B{30, 32, 40, 255}));

        // Push button on a nine-slice background, and a nine-slice sprite stretched.
        SGControlButton* button = SGControlButton::create("Press me", "", 14);
        button->setBackgroundSpriteForState(panel(0.25, 0.45, 0.8), SGControlStateNormal);
        button->setBackgroundSpriteForState(panel(0.4, 0.6, 0.95), SGControlStateHighlighted);
        button->setPreferredSize(SGSize(100, 32));
        button->setPosition(SGPoint(70, 285));
        button->addTargetWithActionForControlEvents(m_printer, sgcontrol_selector(Printer::pressed),
                                                    SGControlEventTouchUpInside);
        scene->addChild(button);
        SGScale9Sprite* stretched = panel(0.8, 0.5, 0.2);
        // With borders of 8, the 24 x 24 panel grows to 100 x 40 by stretching its middle from 8 x
        // 8 to 84 x 24, while the corners keep their size.
        stretched->setPreferredSize(SGSize(100, 40));
        stretched->setPosition(SGPoint(70, 235));
        scene->addChild(stretched);
        scene->addChild(caption("button, nine-slice", SGPoint(70, 208)));

        // Scroll view over a larger grid of tiles.
        SGScrollView* scroll = SGScrollView::create(SGSize(110, 80));
        SGLayer* grid = SGLayer::create();
        grid->setContentSize(SGSize(260, 200));
        // Steps of 26 and 25 make ten columns and eight rows fill exactly 260 x 200. A change of
        // either count or step needs the same change in both content sizes.
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 8; ++j) {
                // The colour shows the place in the grid: red grows with the column up to 60 + 9 *
                // 18 = 222, green with the row up to 80 + 7 * 20 = 220. Both must stay within 255
                // to fit a GLubyte.
                SGLayerColor* tile = SGLayerColor::create(
                    sgColor4B{GLubyte(60 + i * 18), GLubyte(80 + j * 20), 150, 255}, 24, 22);
                tile->setPosition(SGPoint(i * 26.0f, j * 25.0f));
                grid->addChild(tile);
            }
        }
        scroll->setContainer(grid);
        scroll->setContentSize(SGSize(260, 200));
        scroll->setPosition(SGPoint(15, 110));
        scroll->setClippingToBounds(true);
        scroll->setBounceable(true);
        scene->addChild(scroll);
        scene->addChild(caption("scroll view", SGPoint(70, 100)));

        // Table view of reusable rows.
        SGTableView* table = SGTableView::create(&m_rows, SGSize(110, 80));
        table->setDelegate(&m_rows);
        // Chosen before reloadData, so that the rows are laid out with Row 1 at the top.
        table->setVerticalFillOrder(kSGTableViewFillTopDown);
        table->reloadData();
        table->setPosition(SGPoint(15, 10));
        table->setClippingToBounds(true);
        scene->addChild(table);

        // Slider, switch and stepper in the middle column.
        SGControlSlider* slider = SGControlSlider::create(solid(120, 8, 0.35, 0.35, 0.4), solid(120, 8, 0.3, 0.8, 0.4),
                                                          disc(20, 0.95, 0.95, 0.95));
        slider->setPosition(SGPoint(205, 285));
        // Connected before the starting value is set, unlike the stepper and the potentiometer,
        // whose starting values are set while the printer is not yet listening.
        slider->addTargetWithActionForControlEvents(m_printer, changed, SGControlEventValueChanged);
        slider->setValue(0.6f);
        scene->addChild(slider);
        scene->addChild(caption("slider", SGPoint(205, 268)));

        SGLabelTTF* on = SGLabelTTF::create("ON", "", 11);
        SGLabelTTF* off = SGLabelTTF::create("OFF", "", 11);
        SGControlSwitch* toggle = SGControlSwitch::create(
            SGSprite::createWithTexture(paintTexture(70, 26, [](double x, double y, double* c) {
                // A pill in the alpha of an all-white image: a centre line reaching 22 to each
                // side with a radius of 13 gives the half width of 35, and twice 13 the height of
                // 26. At (69.5, 13.5) the distance is about 12.5, so alpha is about 0.5.
                const double dx = std::fmax(0, std::fabs(x - 35) - 22), dy = y - 13;
                c[0] = c[1] = c[2] = 1;
                c[3] = std::fmin(1, std::fmax(0, 13 - std::sqrt(dx * dx + dy * dy)));
            })),
            solid(70, 26, 0.2, 0.7, 0.35), solid(70, 26, 0.5, 0.5, 0.55), disc(26, 0.95, 0.95, 0.95), on, off);
        toggle->setPosition(SGPoint(205, 235));
        toggle->addTargetWithActionForControlEvents(m_printer, changed, SGControlEventValueChanged);
        scene->addChild(toggle);
        scene->addChild(caption("switch", SGPoint(205, 214)));

        // Two sprites of the same look rather than one used twice, since a node can have just one
        // parent.
        SGControlStepper* stepper = SGControlStepper::create(solid(44, 30, 0.85, 0.85, 0.88), solid(44, 30, 0.85, 0.85, 0.88));
        stepper->setPosition(SGPoint(205, 185));
        stepper->setValue(3);
        stepper->addTargetWithActionForControlEvents(m_printer, changed, SGControlEventValueChanged);
        scene->addChild(stepper);
        scene->addChild(caption("stepper", SGPoint(205, 162)));

        // Potentiometer.
        auto* knob = sgCreate<SGControlPotentiometer>([&](SGControlPotentiometer* p) {
            SGProgressTimer* progress = SGProgressTimer::create(disc(70, 0.3, 0.75, 0.95));
            // The diameters 76, 70 and 50 leave a 3-point rim of track and a 10-point ring of
            // progress around the knob, whose notch shows how far it is turned.
            return p->initWithTrackSprite_ProgressTimer_ThumbSprite(disc(76, 0.3, 0.3, 0.35), progress,
                                                                    disc(50, 0.85, 0.85, 0.9, true));
        });
        if (knob) {
            knob->setPosition(SGPoint(205, 105));
            knob->setValue(0.35f);
            knob->addTargetWithActionForControlEvents(m_printer, changed, SGControlEventValueChanged);
            scene->addChild(knob);
        }
        scene->addChild(caption("potentiometer", SGPoint(205, 60)));

        // Edit box.
        SGEditBox* edit = SGEditBox::create(SGSize(130, 30), panel(0.9, 0.9, 0.92));
        // An edit box that could not be made is left out, and the other controls still appear.
        if (edit) {
            edit->setPosition(SGPoint(205, 30));
            edit->setFontColor(sgColor3B{20, 20, 30});
            edit->setPlaceHolder("Type here");
            edit->setDelegate(&m_edits);
            scene->addChild(edit);
        }

        // Colour picker with a swatch of its colour.
        SGControlColourPicker* picker = SGControlColourPicker::create();
        // The picker may be null, for instance when its images cannot be loaded; the swatch below
        // is then shown with its fixed colour.
        if (picker) {
            picker->setPosition(SGPoint(378, 190));
            picker->setColor(sgColor3B{220, 60, 40});
            picker->addTargetWithActionForControlEvents(m_printer, changed, SGControlEventValueChanged);
            scene->addChild(picker);
        }
        // The same colour as the picker's starting one. The picker is given its colour before it
        // is connected, so nothing copies it over and the two must be kept equal by hand. The x of
        // 348 is 378 less half the width of 60, which centres the swatch under the picker.
        SGLayerColor* swatch = SGLayerColor::create(sgColor4B{220, 60, 40, 255}, 60, 30);
        swatch->setPosition(SGPoint(348, 70));
        scene->addChild(swatch);
        m_printer->m_swatch = swatch;
        scene->addChild(caption("colour picker", SGPoint(378, 55)));

        director->runWithScene(scene);
        return true;
    }

private:
    class Edits : public SGEditBoxDelegate
    {
    public:
        void editBoxTextChanged(SGEditBox*, const std::string& text) override
        {
            SGLog("controls-gallery: text \"%s\"", text.c_str());
        }
        void editBoxReturn(SGEditBox* box) override { SGLog("controls-gallery: return with \"%s\"", box->getText()); }
    };

    Options m_options;
    // The table and the edit box are given the addresses of these two members, so the gallery has
    // to outlive both views.
    Rows m_rows;
    Edits m_edits;
    Printer* m_printer = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    // Options are read before the application starts, so a bad command line ends with status 2 and
    // no window.
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--frames N] [--shot FRAME FILE.png]\n", argv[0]);
        return 2;
    }
    return pibo::runDemo<Gallery>("controls-gallery", "Controls", options);
}
