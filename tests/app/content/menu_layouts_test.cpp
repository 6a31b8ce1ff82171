// The menu layouts as the build wrote them: each arrow moves the keyboard focus the way
// it points, every button of a panel lies inside the panel's frame, and every image a
// layout names is drawn at every display quality.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/level/QZFinishNode.h"
#include "app/level/QZPauseNode.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZDisplayLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZLoadingLayer.h"
#include "app/registry/QZMenuScreens.h"
#include "app/menus/QZOptionsNode.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZNodeBase.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/sprites/SGSprite.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "support/backend_test_support.h"
#include "support/panel_support.h"
#include "support/GLContext.h"

namespace {

using sg::SGPoint;
using sg::SGRect;
using sg::extension::SGControlButton;

const std::string kResources = PIBO_RESOURCES_DIR;

// A node's box on the screen, in design points.
SGRect screenBox(sg::SGNode* node)
{
    // Both corners are taken to world space and then sorted, because a mirrored node swaps them.
    // Corners at (300, 40) and (100, 80) give the origin (100, 40) and the size 200 x 40, never a
    // negative width or height.
    const sg::SGSize size = node->getContentSize();
    const SGPoint a = node->convertToWorldSpace(SGPoint(0, 0));
    const SGPoint b = node->convertToWorldSpace(SGPoint(size.width, size.height));
    return SGRect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x),
                  std::fabs(b.y - a.y));
}

// Taken from the screen box, so nodes with different parents, anchors or scales can be compared
// with one another.
SGPoint centre(sg::SGNode* node)
{
    const SGRect r = screenBox(node);
    return SGPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// Gives each test the built catalogue and a loader for its layouts. Layers made through load() are
// kept in a list, and the shared state that SetUp changes, the director's view and the search
// paths, is put back in TearDown.
class MenuLayouts : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before any engine object is asked for.
        pibo::test::GLTest::SetUp();
        // Layouts place their items relative to the window: a 480 x 320 one.
        sg::SGDirector::sharedDirector()->setOpenGLView(new pibo::test::FakeBackend());
        quenza::registerMenuScreens();
        files = sg::SGFileUtils::sharedFileUtils();
        saved = files->getSearchPaths();
        // UI holds the layouts and sd the images they name; both have to be searchable before a
        // test calls load().
        files->setSearchPaths({kResources + "/UI", kResources + "/sd"});
        catalogue = sg::SGDictionary::createWithContentsOfFile((kResources + "/pibo.plist").c_str());
        ASSERT_NE(catalogue, nullptr);
    }
    // Runs even when the check at the end of SetUp fails, in which case the list of layers is
    // simply empty. The layers are released before the pool is popped, and the search paths go
    // back to what SetUp saved.
    void TearDown() override
    {
        for (sg::SGLayer* layer : layers)
            layer->release();
        files->setSearchPaths(saved);
        sg::SGDirector::sharedDirector()->setOpenGLView(nullptr);
        sg::SGPoolManager::sharedPoolManager()->pop();
    }
    // The root layer of a catalogue scene's layout, as the scene builds it.
    template <typename T> T* load(const char* scene)
    {
        // A null at any step is handed on to file, so an unknown scene or an entry without a
        // filename makes load() return null, which the tests check before using the layer.
        auto* scenes = dynamic_cast<sg::SGDictionary*>(catalogue->objectForKey("scenes"));
        auto* entry = scenes ? dynamic_cast<sg::SGDictionary*>(scenes->objectForKey(scene)) : nullptr;
        auto* file = entry ? dynamic_cast<sg::SGString*>(entry->objectForKey("filename")) : nullptr;
        if (!file)
            return nullptr;
        // The filename "level" is the exception to the naming: it loads pause.sgbi, the panel laid
        // over a level, while another name such as "abc" loads scene_abc.sgbi. That is why the
        // tests ask for the scene "level" when they want a QZPauseNode.
        const std::string name = file->getCString();
        sg::SGLayer* layer = quenza::QZScene::createLayer(
            kResources + "/UI/" + (name == "level" ? "pause" : "scene_" + name) + ".sgbi",
            dynamic_cast<sg::SGDictionary*>(entry->objectForKey("messages")));
        // Stored before the cast, so a layer that turns out not to be a T is still released in
        // TearDown although the caller gets null.
        if (layer)
            layers.push_back(layer);
        return dynamic_cast<T*>(layer);
    }

    sg::SGFileUtils* files = nullptr;
    std::vector<std::string> saved;
    sg::SGDictionary* catalogue = nullptr;
    // The layers load() made, each holding one reference that TearDown gives back.
    std::vector<sg::SGLayer*> layers;
};

// The ring of buttons the forward direction visits from the default focus.
std::vector<SGControlButton*> ring(quenza::QZFocusButtonHandler* handler)
{
    std::vector<SGControlButton*> visited;
    SGControlButton* b = handler->getDefaultFocusButton();
    while (b && visited.size() < 8) {
        visited.push_back(b);
        b = handler->getNextFocusButton(b, true);
        if (b == visited.front())
            break;
    }
    return visited;
}

TEST_F(MenuLayouts, EachArrowMovesTheFocusTheWayItPoints)
{
    auto* title = load<quenza::QZWelcomeLayer>("welcome");
    auto* settings = load<quenza::QZSettingsLayer>("settings");
    auto* display = load<quenza::QZDisplayLayer>("display");
    auto* pause = load<quenza::QZPauseNode>("level");
    auto* stages = load<quenza::QZStagesLayer>("stages");
    ASSERT_TRUE(title && settings && display && pause && stages);
    // Checked together and fatally, because the lines below call through these pointers.
    ASSERT_TRUE(title->getNodeConfirm() && settings->getNodeOptions() && settings->getNodeAbout());
    // The panels answer for their dialogs while those show: hide them, as entering does.
    title->getNodeConfirm()->setVisible(false);
    settings->getNodeOptions()->getNodeConfirm()->setVisible(false);
    settings->getNodeOptions()->getNodeHelp()->setVisible(false);
    settings->getNodeAbout()->getNodeCredits()->setVisible(false);

    // The key that moves the focus forward, and where it points: +x right, +y up, -y down.
    struct Case
    {
        const char* name;
        quenza::QZFocusButtonHandler* handler;
        const char* key;
        int dx, dy;
    };
    const Case cases[] = {
        {"title", title, "Right", 1, 0},
        {"options", settings->getNodeOptions(), "Right", 1, 0},
        {"about", settings->getNodeAbout(), "Right", 1, 0},
        {"stage selection", stages, "Right", 1, 0},
        {"finish panel", pause->getNodeFinish(), "Right", 1, 0},
        {"pause menu", pause, "Down", 0, -1},
        {"display quality", display, "Up", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.handler, nullptr);
        const std::vector<SGControlButton*> buttons = ring(c.handler);
        // Three buttons at least, because two prove nothing: they give one step each way, and so
        // one wrap, whichever way the key points.
        ASSERT_GE(buttons.size(), 3u);
        // Along one row or column: each press moves one step the way the key points, and
        // only the step from the last button back to the first goes the other way.
        int wraps = 0;
        for (size_t i = 0; i < buttons.size(); ++i) {
            // The modulo pairs the last button with the first, so the wrapping step is measured
            // along with the others.
            const SGPoint from = centre(buttons[i]);
            const SGPoint to = centre(buttons[(i + 1) % buttons.size()]);
            // Projects the step onto the key's direction. For Down (0, -1), a move from y 200 to y
            // 150 gives along = -50 * -1 = 50, a step the right way. The next line swaps dx and dy
            // and so measures the sideways drift, which may be one point at most.
            const float along = (to.x - from.x) * c.dx + (to.y - from.y) * c.dy;
            const float across = (to.x - from.x) * c.dy + (to.y - from.y) * c.dx;
            EXPECT_NEAR(across, 0.0f, 1.0f) << c.key << " from button " << i;
            // Counts the steps against the key. Buttons at x 100, 200 and 300 with Right give
            // +100, +100 and -200, so one wrap; the same row visited in reverse gives two and
            // fails.
            wraps += along < 0;
            EXPECT_NE(along, 0.0f) << c.key << " from button " << i;
        }
        EXPECT_EQ(wraps, 1) << c.key << " should move " << buttons.size() - 1
                            << " times the way it points and wrap once";
    }
}

using testsupport::frameOf;

// Looks at the node itself before its children, so a button passed in directly is found as well,
// and goes down through all levels. The cast of each child relies on a node's children being
// nodes.
void collectButtons(sg::SGNode* node, std::vector<SGControlButton*>& out)
{
    if (auto* b = dynamic_cast<SGControlButton*>(node))
        out.push_back(b);
    if (node->getChildren())
        for (sg::SGObject* child : *node->getChildren())
            collectButtons(static_cast<sg::SGNode*>(child), out);
}

// Compares boxes in screen space, since a button and its frame may sit under different parents.
// Whether a panel is shown plays no part here, so unlike the focus test this one hides no dialogs.
TEST_F(MenuLayouts, EveryButtonOfAPanelLiesInsideItsFrame)
{
    auto* title = load<quenza::QZWelcomeLayer>("welcome");
    auto* settings = load<quenza::QZSettingsLayer>("settings");
    auto* pause = load<quenza::QZPauseNode>("level");
    auto* stages = load<quenza::QZStagesLayer>("stages");
    auto* loading = load<quenza::QZLoadingLayer>("loading");
    ASSERT_TRUE(title && settings && pause && stages && loading);
    quenza::QZOptionsNode* options = settings->getNodeOptions();
    quenza::QZAboutNode* about = settings->getNodeAbout();
    ASSERT_TRUE(options && about && loading->getNodeBackground() && loading->getButton());

    // The node holding the frame, and the node holding the panel's buttons.
    struct Case
    {
        const char* name;
        sg::SGNode* frameHolder;
        sg::SGNode* buttons;
    };
    const Case cases[] = {
        {"exit dialog", title->getNodeConfirm(), title->getNodeConfirm()},
        {"options", options->getNodeMain(), options->getNodeMain()},
        {"reset dialog", options->getNodeConfirm(), options->getNodeConfirm()},
        {"help", options->getNodeHelp(), options->getNodeHelp()},
        {"about", about->getNodeMain(), about->getNodeMain()},
        {"credits panel", about->getNodeCredits(), about->getNodeCredits()},
        {"pause menu", pause->getNodeMenu(), pause->getNodeMenu()},
        {"finish panel", pause->getNodeFinish(), pause->getNodeFinish()},
        {"stage entry", stages->getNodeStage(0), stages->getNodeStage(0)},
        {"how to play", loading->getNodeBackground(), loading->getButton()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.frameHolder && c.buttons);
        sg::SGNode* frame = frameOf(c.frameHolder);
        ASSERT_NE(frame, nullptr);
        const SGRect inside = screenBox(frame);
        std::vector<SGControlButton*> buttons;
        collectButtons(c.buttons, buttons);
        // Without this a panel in which no button was found would pass, as the loop below would
        // have nothing to check.
        ASSERT_FALSE(buttons.empty());
        for (SGControlButton* b : buttons) {
            const SGRect box = screenBox(b);
            // The edges count as inside: a button whose right edge is exactly the frame's right
            // edge passes.
            EXPECT_TRUE(box.getMinX() >= inside.getMinX() && box.getMaxX() <= inside.getMaxX() &&
                        box.getMinY() >= inside.getMinY() && box.getMaxY() <= inside.getMaxY())
                << "a button at (" << box.getMidX() << ", " << box.getMidY() << ") sticks out of ("
                << inside.getMinX() << ", " << inside.getMinY() << ") - (" << inside.getMaxX()
                << ", " << inside.getMaxY() << ")";
        }
    }
}

// The image names ("name.png") a compiled layout holds among its strings.
std::set<std::string> imagesNamedIn(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    for (size_t at = bytes.find(".png"); at != std::string::npos; at = bytes.find(".png", at + 1)) {
        size_t start = at;
        // isalnum is undefined for negative values, which bytes above 127 are where char is
        // signed, hence the cast.
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(bytes[start - 1])) ||
                             bytes[start - 1] == '_'))
            --start;
        // A ".png" with no name before it is left out. For "ui_jump.png" the 7 characters before
        // the dot and the 4 from it on give a length of 11.
        if (start < at)
            names.insert(bytes.substr(start, at + 4 - start));
    }
    return names;
}

TEST(MenuImages, EveryImageALayoutNamesIsDrawnAtEveryDisplayQuality)
{
    const std::string folder = kResources + "/UI";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    std::set<std::string> images;
    int layouts = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The length is checked first because the offset size() - 5 would wrap round for a shorter
        // name. A file called just ".sgbi" is not counted.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sgbi") == 0) {
            ++layouts;
            for (const std::string& image : imagesNamedIn(folder + "/" + name))
                images.insert(image);
        }
    }
    closedir(dir);
    // Guards against an empty pass: with few layouts found, or few names read from them, the loop
    // below would have little or nothing to fail on.
    EXPECT_GT(layouts, 20);
    EXPECT_GT(images.size(), 10u);
    for (const std::string& image : images)
        for (const char* mode : {"sd", "hd", "ipadhd"}) {
            struct stat st;
            const std::string path = kResources + "/" + mode + "/" + image;
            EXPECT_TRUE(stat(path.c_str(), &st) == 0 && st.st_size > 0) << path;
        }
}

} // namespace

// How many sprites, labels and colour layers below the node draw: every node up to it shown.
int drawnBelow(sg::SGNode* node)
{
    if (!node->isVisible())
        return 0;
    // The two casts are joined with ||, so a node adds one at most; a plain container adds nothing
    // itself but its children are still visited.
    int drawn = dynamic_cast<sg::SGSprite*>(node) || dynamic_cast<sg::SGLayerColor*>(node);
    if (node->getChildren())
        for (sg::SGObject* child : *node->getChildren())
            drawn += drawnBelow(static_cast<sg::SGNode*>(child));
    return drawn;
}

// A load without the help (a respawn, a restart, a later stage) keeps the screen as black
// as the fade that led to it: no background, no controls text, no waiting text, no button.
TEST_F(MenuLayouts, ALoadingScreenWithoutHelpDrawsNothing)
{
    auto* loading = load<quenza::QZLoadingLayer>("loading");
    ASSERT_NE(loading, nullptr);
    loading->setShowHelp(false);
    loading->setNextScene(nullptr);
    EXPECT_EQ(drawnBelow(loading), 0);
    // The second half proves the first: the same layer draws more than three things once the help
    // is on, so the zero above comes from the flag and not from a layout that holds nothing.
    loading->setShowHelp(true);
    EXPECT_GT(drawnBelow(loading), 3) << "with the help: the background, panel, texts and button";
}
