// The screen framework's parts on their own: labels filled from messages and
// formats checked against their values, the keyboard dispatcher's one pad
// observer, press handling with and without the lock, the layout roots a
// scene accepts and the catalogue names it joins into paths.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes/QZScene.h"
#include "app/screens/QZFunctionalAction.h"
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZNode.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/layout-reader/SGStandardLoaders.h"
#include "game/commons/pad.h"
#include "support/GLContext.h"
#include "support/assert_test_support.h"
#include "support/platform_test_support.h"
#include "support/pool_support.h"
#include "tools/layout-compiler/LayoutCompiler.h"

namespace {

using quenza::QZLabelTTF;
using namespace pibo::commons::notification;

// The destructor of this class runs before that of GLTest, so autoreleased labels, buttons and
// dispatchers are let go while the base fixture still stands.
class ScreensTest : public pibo::test::GLTest
{
protected:
    ~ScreensTest() override { pibotest::drain(); }
};

TEST_F(ScreensTest, LabelTextsComeFromTheMessagesByKey)
{
    sg::SGDictionary* messages = sg::SGDictionary::create();
    messages->setObject(sg::SGString::create("Atoms %d / %d"), "labelAtoms");
    messages->setObject(sg::SGInteger::create(3), "labelNumber");
    struct Case { sg::SGDictionary* messages; const char* key; const char* shown; };
    const Case cases[] = {
        {messages, "labelAtoms", "Atoms %d / %d"},
        {messages, "labelMissing", ""},
        {messages, "labelNumber", ""}, // not a string
        {nullptr, "labelAtoms", ""},
    };
    for (const Case& c : cases) {
        QZLabelTTF* label = QZLabelTTF::create();
        ASSERT_NE(label, nullptr);
        // The label starts with a text of its own, so an empty result shows that a missing key, a
        // value that is not a string or a null dictionary clears the label instead of leaving the
        // layout's text.
        label->setString("from the layout");
        label->setMessages(c.messages);
        label->setKey(c.key);
        EXPECT_STREQ(label->getString(), c.shown) << c.key;
        EXPECT_EQ(label->getText(), c.shown) << c.key;
        EXPECT_EQ(label->getKey(), c.key);
    }
}

TEST_F(ScreensTest, FormatsFillValuesAgainAndAgainAndRefuseMismatchedTexts)
{
    QZLabelTTF* label = QZLabelTTF::create();
    label->setText("Atoms %d / %u");
    EXPECT_TRUE(label->format(3, 10u));
    EXPECT_STREQ(label->getString(), "Atoms 3 / 10");
    // The pattern is kept apart from the shown string. After the first call the label shows "Atoms
    // 3 / 10", yet the second call still finds both conversions and fills in 4.
    EXPECT_TRUE(label->format(4, 10u));
    EXPECT_STREQ(label->getString(), "Atoms 4 / 10");

    // A catalogue text whose conversions do not take the screen's values is
    // shown as it stands, with a log line, and never reaches printf.
    const char* refused[] = {"%s seconds", "%d %d %d", "only %d", "%n%d", "%*d %d", "%ld %d",
                             "%f %d", "50%"};
    // Two ints are passed to each text. "%s" would read an int as a pointer, "%d %d %d" wants a
    // third value, "only %d" leaves one over, "%n" would write to memory, "%*d" takes an extra int
    // for its width, "%ld" and "%f" want other types, and "50%" ends inside a conversion.
    for (const char* text : refused) {
        label->setText(text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(label->format(7, 9)) << text;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(label->getString(), text);
        EXPECT_NE(log.find("does not match"), std::string::npos) << log;
    }

    // Each value passed has one letter in kinds: 'i' goes with %d, %x and %c, 'l' with %lu, 'L'
    // with %lld, 'd' with %f and 's' with %s. The count must agree too, so "plain" with one value
    // is refused, while "%%" takes no value.
    struct Match { const char* text; std::vector<char> kinds; bool ok; };
    const Match table[] = {
        {"%d:%02d", {'i', 'i'}, true},
        {"%5.1f%%", {'d'}, true},
        {"%s %x %c", {'s', 'i', 'i'}, true},
        {"%lu", {'l'}, true},
        {"%lld", {'L'}, true},
        {"100%%", {}, true},
        {"%d", {'d'}, false},
        {"%s", {'i'}, false},
        {"%p", {'l'}, false},
        {"%d", {}, false},
        {"plain", {'i'}, false},
        {"%", {'i'}, false},
        // Widths and precisions no label shows: vsnprintf would pad toward 2^31.
        {"%999999999d", {'i'}, false},
        {"%.999999999f", {'d'}, false},
        {"%-99999999999999999999s", {'s'}, false},
        {"%1024d", {'i'}, false},
        {"%1023d", {'i'}, true},
        {"%5.1023f", {'d'}, true},
    };
    // The limit for width and precision lies at 1023: "%1023d" passes and "%1024d" does not. The
    // row of many nines overflows even a signed 64-bit integer, so the digits cannot simply be
    // added up without a bound.
    for (const Match& m : table) {
        EXPECT_EQ(QZLabelTTF::conversionsMatch(m.text, m.kinds), m.ok) << m.text;
    }

    // Mixed values: a float and a string.
    label->setText("%.1f s by %s");
    // 2.25 is exact in binary, so one decimal is a tie. It rounds to the even digit and gives 2.2,
    // not 2.3.
    EXPECT_TRUE(label->format(2.25f, std::string("Pibo")));
    EXPECT_STREQ(label->getString(), "2.2 s by Pibo");

    // Results are cut at 1023 characters.
    label->setText("%s");
    // A result that is too long is cut but still counts as a match, so format returns true.
    EXPECT_TRUE(label->format(std::string(2000, 'x')));
    EXPECT_EQ(std::string(label->getString()).size(), 1023u);
}

// The dispatcher is handed an SGObject and has to find the listener side of it, hence the two
// bases. Left, right and jump note press and release as "+" and "-"; the other keys note just
// their name.
struct Listener : sg::SGObject, quenza::QZKeyboardListener
{
    void onLeftKey(bool p) override { heard.push_back("left" + std::string(p ? "+" : "-")); }
    void onRightKey(bool p) override { heard.push_back("right" + std::string(p ? "+" : "-")); }
    void onJumpKey(bool p) override { heard.push_back("jump" + std::string(p ? "+" : "-")); }
    void onBackKey(bool) override { heard.push_back("back"); }
    void onEnterKey(bool) override { heard.push_back("enter"); }
    void onUpKey(bool) override { heard.push_back("up"); }
    void onDownKey(bool) override { heard.push_back("down"); }
    void onRestartKey(bool) override { heard.push_back("restart"); }
    std::vector<std::string> heard;
};

TEST_F(ScreensTest, AKeyboardDispatcherHoldsOnePadObserverWhileEnabled)
{
    pad::notifier& pad = pad::notifier::instance();
    // The notifier is shared by the process and may already hold observers, so the test compares
    // with this count and not with zero.
    const std::size_t before = pad.size();
    sg::SGRef<Listener> listener(new Listener());
    // The SGRef holds its own reference, so the one that came from new is given up here.
    listener->release();
    sg::SGRef<quenza::QZKeyboardDispatcher> dispatcher(quenza::QZKeyboardDispatcher::create(listener.get()));
    EXPECT_FALSE(dispatcher->isEnabled());
    EXPECT_EQ(pad.size(), before);

    dispatcher->setEnabled(true);
    quenza::QZKeyboardObserver* first = dispatcher->observer();
    // Enabling twice must keep the same observer. A second one would deliver each key twice.
    dispatcher->setEnabled(true);
    EXPECT_EQ(dispatcher->observer(), first);
    EXPECT_EQ(pad.size(), before + 1);

    // Nine values are sent but eight names are heard: 0 to 7 follow the order of the expected
    // list, and 8 reaches no listener method.
    for (unsigned int b = 0; b <= 8; ++b) {
        pad.notify(pad::button(b), true);
    }
    pad.notify(pad::left, false);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"left+", "right+", "jump+", "back", "enter",
                                                        "up", "down", "restart", "left-"}));

    dispatcher->setEnabled(false);
    // The count is read after a drain, because the pool may still hold the observer when
    // setEnabled returns.
    pibotest::drain();
    EXPECT_EQ(pad.size(), before);
    listener->heard.clear();
    pad.notify(pad::jump, true);
    EXPECT_TRUE(listener->heard.empty());
    dispatcher->setEnabled(true);
    EXPECT_EQ(pad.size(), before + 1);

    // An object that is no listener gets a dispatcher that registers nothing.
    sg::SGRef<quenza::QZKeyboardDispatcher> silent(quenza::QZKeyboardDispatcher::create(dispatcher.get()));
    silent->setEnabled(true);
    // The flag follows the call even though no observer was made, so isEnabled alone does not tell
    // whether keys will be heard.
    EXPECT_TRUE(silent->isEnabled());
    EXPECT_EQ(silent->observer(), nullptr);
    EXPECT_EQ(pad.size(), before + 1);
    // Left enabled, the dispatcher would keep its observer in the shared notifier and upset the
    // count.
    dispatcher->setEnabled(false);
    pibotest::drain();
    EXPECT_EQ(pad.size(), before);
}

// A screen with one button whose action counts its runs.
class PressScreen : public quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    void onEnterBefore() override {}
    // Every call is counted in asked, also those that return null, while ran grows when the
    // returned action is executed. The lambda holds a bare pointer to the screen, so the screen
    // has to outlive the action.
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int) override
    {
        ++asked;
        if (sender != button || !withAction) return nullptr;
        return quenza::QZFunctionalAction::create([this](sg::SGObject*) { ++ran; }, nullptr);
    }
    sg::extension::SGControlButton* button = nullptr;
    bool withAction = true;
    int asked = 0;
    int ran = 0;
};

// An action over no function is a caller's mistake: it stops a Debug build, and in
// release the action is made but calls nothing, instead of throwing when it runs.
TEST_F(ScreensTest, AFunctionalActionOverNoFunctionIsRefused)
{
    sg::SGCallFunc* made = nullptr;
    // Where the call is stopped, made stays null and there is nothing to check. The block is for
    // the build that goes on: there the action must exist and do nothing when executed.
    if (pibo::test::refused(
            [&] { made = quenza::QZFunctionalAction::create({}, nullptr); }, "empty function")) {
        ASSERT_NE(made, nullptr);
        EXPECT_NO_THROW(made->execute());
    }
}

TEST_F(ScreensTest, PressesOfABusyButtonAreIgnoredUntilItsActionStarts)
{
    // The numbers are the counts expected after two presses and five frames.
    struct Case { bool locked; bool withAction; int asked; int ran; };
    const Case cases[] = {
        {true, true, 1, 1},   // the second press finds the button busy
        {false, true, 2, 2},  // no lock: every press runs
        {true, false, 1, 0},  // no action: marked, cleared, nothing else
    };
    for (const Case& c : cases) {
        sg::SGRef<PressScreen> screen(sg::sgCreate<PressScreen>());
        screen->button = sg::extension::SGControlButton::create();
        screen->addChild(screen->button);
        screen->button->addTargetWithActionForControlEvents(
            screen.get(), sgcontrol_selector(PressScreen::onPressButton),
            sg::extension::SGControlEventTouchUpInside);
        screen->setLocked(c.locked);
        screen->withAction = c.withAction;
        // The screen belongs to no scene, so the test calls onEnter, onExit and cleanup itself.
        screen->onEnter();
        screen->button->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
        // This press comes before any frame has passed. With the lock on, the first press has
        // already marked the button, so createPressButtonAction is not asked again and asked stays
        // at 1.
        screen->button->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
        // The button's user data is the busy mark: set after a press with the lock, null without
        // it. It is set even when no action was returned.
        EXPECT_EQ(screen->button->getUserData() != nullptr, c.locked);
        // The mark is taken off by something the scheduler runs, so a few frames have to pass
        // before it is gone.
        for (int i = 0; i < 5; ++i) {
            sg::SGDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        }
        EXPECT_EQ(screen->asked, c.asked) << c.locked << c.withAction;
        EXPECT_EQ(screen->ran, c.ran) << c.locked << c.withAction;
        EXPECT_EQ(screen->button->getUserData(), nullptr);
        // Once started, the button takes presses again.
        screen->button->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
        EXPECT_EQ(screen->asked, c.asked + 1);
        // The last press may leave an action under way that points to the screen, so the screen is
        // exited and cleaned up before the SGRef lets it go.
        screen->onExit();
        screen->cleanup();
    }
}

// This uses the same screen template as PressScreen, but over a plain node. It shows that being a
// screen is not enough for a root, since createLayer hands out an SGLayer.
class PlainNodeScreen : public quenza::QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    void onEnterBefore() override {}
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject*, unsigned int) override
    {
        return nullptr;
    }
};

TEST_F(ScreensTest, OnlyAScreenLayerIsAcceptedAsALayoutRoot)
{
    quenza::QZScene::setScreenLoader("QZPlainScreen", [] {
        return quenza::QZNode<sg::SGNode, sg::extension::SGNodeLoader>::Loader<PlainNodeScreen>::loader();
    });
    quenza::QZScene::setScreenLoader("QZPressScreen", [] {
        return quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>::Loader<PressScreen>::loader();
    });
    testsupport::TempFolder folder;
    struct Case { const char* rootClass; bool accepted; };
    // The two refused classes fail for opposite reasons: QZPlainScreen is a screen but no layer,
    // and SGLayer is a layer but no screen.
    const Case cases[] = {{"QZPressScreen", true}, {"QZPlainScreen", false}, {"SGLayer", false}};
    for (const Case& c : cases) {
        // Each layout also holds a valid screen as a child, so a refused root is not rescued by
        // what lies below it.
        const std::string source = std::string(R"({"root": {"class": ")") + c.rootClass +
                                   R"(", "children": [{"class": "QZPressScreen"}]}})";
        const auto bytes = layout::compileToBytes(source, "root.json");
        const std::string path = folder / (std::string(c.rootClass) + ".sgbi");
        testsupport::writeFile(path, std::string(bytes.begin(), bytes.end()));
        sg::SGLayer* root = quenza::QZScene::createLayer(path, nullptr);
        EXPECT_EQ(root != nullptr, c.accepted) << c.rootClass;
        if (root != nullptr) {
            EXPECT_NE(dynamic_cast<PressScreen*>(root), nullptr);
            // The caller owns the layer that createLayer returns and has to release it.
            root->release();
        }
    }
    EXPECT_EQ(quenza::QZScene::createLayer(folder / "missing.sgbi", nullptr), nullptr);
}

TEST_F(ScreensTest, CatalogueFileNamesStayInsideTheResourceFolder)
{
    struct Case { const char* name; bool safe; };
    const Case cases[] = {{"title", true},   {"menus/title", true}, {"", false},
                          {"../title", false}, {"a/../../b", false}, {"/etc/passwd", false},
                          {"..", false},      {"a\\..\\b", false}};
    // Names in subfolders pass. An empty name, a leading slash and ".." parts that climb are
    // refused, and the backslash spelling a\..\b is refused as well.
    for (const Case& c : cases) {
        EXPECT_EQ(quenza::QZScene::isSafeFileName(c.name), c.safe) << c.name;
    }
}

TEST_F(ScreensTest, TheWindowsAspectChoosesTheResolutionPolicy)
{
    struct Case { float w, h; int policy; };
    const Case cases[] = {{1440, 900, 3},
                          {1024, 768, 4},
                          {960, 640, 0}};
    // The ratios are 1440 / 900 = 1.6, 1024 / 768 = 1.33 and 960 / 640 = 1.5, and each gets a
    // policy of its own.
    for (const Case& c : cases) {
        EXPECT_EQ(quenza::QZScene::resolutionPolicyFor(c.w, c.h), c.policy) << c.w << "x" << c.h;
    }
}

} // namespace
