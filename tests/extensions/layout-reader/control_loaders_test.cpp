// The controls as layouts name them: the button's per-state properties and its handler
// binding, and the nine-slice sprite's sizes and insets.
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGControlPotentiometer.h"
#include "extensions/gui/SGControlSlider.h"
#include "extensions/gui/SGControlStepper.h"
#include "extensions/gui/SGControlSwitch.h"
#include "extensions/gui/SGEditBox.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "extensions/gui/SGTableView.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGControlLoaders.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "layout_test_support.h"
#include "support/GLContext.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

// Builds layouts in memory from node and property records, passes them through the reader, and
// inspects the controls that come out. Screen plays the owner of a layout: it resolves one handler
// name and records the events that reach it, so a test can tell whether a binding works by firing
// the control. The fixture supplies the GL context and the sprite folder, and most images come
// from cells.plist. Tests of sliders, switches and the like must register the value control
// loaders before they read. One test skips the reader and calls a loader directly, to control
// where the property name lies in memory.
class Screen : public SGObject, public SGBSelectorResolver
{
public:
    SEL_MenuHandler onResolveSGBSGMenuItemSelector(SGObject*, const char*) override { return nullptr; }
    SEL_SGCallFuncN onResolveSGBSGCallFuncSelector(SGObject*, const char*) override { return nullptr; }
    // Only "onPressButton" resolves; another name gives a null selector, as do the menu and
    // call-function resolvers above. The name must not be null, since a std::string is built from
    // it.
    SEL_SGControlHandler onResolveSGBSGControlSelector(SGObject*, const char* name) override
    {
        return std::string(name) == "onPressButton" ? sgcontrol_selector(Screen::onPressButton) : nullptr;
    }
    void onPressButton(SGObject*, SGControlEvent event) { events.push_back(event); }
    // Events in order of arrival. Loading may already have added some, so a test that counts
    // exactly clears the list before it acts.
    std::vector<unsigned> events;
};

class ControlLoadersTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        // The context comes first because the GPU query below and the textures of the sprites need
        // a current one. A failure here is fatal, so the test body is skipped.
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent()) << "no GL context";
        LayoutTest::SetUp();
        SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        // Lets layouts name "cells.plist" without a folder. TearDown has to pass the identical
        // string to take the path out again.
        SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_FIXTURES_DIR "/sprites/");
    }
    void TearDown() override
    {
        SGFileUtils::sharedFileUtils()->removeSearchPath(PIBO_FIXTURES_DIR "/sprites/");
        // The frame cache is shared by the whole process; emptying it keeps one test's frames from
        // answering for the next one's.
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        LayoutTest::TearDown();
    }
};

} // namespace

TEST_F(ControlLoadersTest, ButtonTakesPerStateLooksAndBindsItsHandler)
{
    // The reader keeps its owner until the pool drains, so the owner lives there too.
    auto* screen = new Screen();
    screen->autorelease();
    // The digit after the bar picks the state: 1 is normal, 2 highlighted, 3 disabled. The screen
    // goes in as the owner, which is where the "onPressButton" binding is looked up.
    SGNode* root = read(
        layouttest::document(node(
            "SGNode", {},
            {node("SGControlButton",
                  {prop(layout::String, "title|1", Value::text("Play")),
                   prop(layout::String, "title|3", Value::text("Locked")),
                   prop(layout::Color3, "titleColor|2", Value::color3(9, 8, 7)),
                   prop(layout::SpriteFrame, "backgroundSpriteFrame|1", Value::spriteFrame("cells.plist", "red.png")),
                   prop(layout::Check, "zoomOnTouchDown", Value::check(false)),
                   prop(layout::Size, "preferedSize", Value::size(60, 30)),
                   prop(layout::BlockSGControl, "sgControl", Value::blockControl("onPressButton", 2, 32)),
                   prop(layout::String, "note", Value::text("kept"))})})),
        screen);
    ASSERT_NE(root, nullptr);
    // The array holds plain objects, so the item is first cast to a node; the dynamic cast then
    // yields null if the loader made some other class.
    auto* button = dynamic_cast<SGControlButton*>(static_cast<SGNode*>(root->getChildren()->objectAtIndex(0)));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->getTitleForState(SGControlStateDisabled)->getCString(), "Locked")
        << "the digit 3 names the disabled state";
    // No "title|2" was given, so the highlighted state falls back to the normal title.
    EXPECT_STREQ(button->getTitleForState(SGControlStateHighlighted)->getCString(), "Play");
    EXPECT_EQ(button->getTitleColorForState(SGControlStateHighlighted).r, 9);
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_EQ(button->getContentSize().width, 60);
    // The preferred size stretches the background to 60 by 30, but its original size stays that of
    // the image, 8 wide.
    EXPECT_EQ(button->getBackgroundSpriteForState(SGControlStateNormal)->getOriginalSize().width, 8);
    button->sendActionsForControlEvents(SGControlEventTouchDown | SGControlEventTouchUpInside);
    // Two events are sent in one mask, yet the binding asks for 32 alone. The handler therefore
    // runs once, and receives that single event and not the whole mask.
    EXPECT_EQ(screen->events, std::vector<unsigned>{32});
}

TEST_F(ControlLoadersTest, NineSliceSpriteSizeFollowsThePreferredSizeOnly)
{
    // The two sizes conflict on purpose: the contentSize of 500 by 500 must leave no trace, and
    // the preferred 40 by 20 becomes the content size.
    SGNode* root = read(layouttest::document(node(
        "SGScale9Sprite", {prop(layout::SpriteFrame, "spriteFrame", Value::spriteFrame("cells.plist", "red.png")),
                           prop(layout::Size, "contentSize", Value::size(500, 500)),
                           prop(layout::Size, "preferedSize", Value::size(40, 20)),
                           prop(layout::Float, "insetLeft", Value::number(2))})));
    auto* sprite = dynamic_cast<SGScale9Sprite*>(root);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 40);
    EXPECT_EQ(sprite->getContentSize().height, 20);
    EXPECT_EQ(sprite->getInsetLeft(), 2);
    // The left inset is where the stretched centre begins, so setting it to 2 moves the origin of
    // the cap insets to 2.
    EXPECT_EQ(sprite->getCapInsets().origin.x, 2);
}

namespace {

// Shortens the many image records below. The default red.png is 8 wide and column.png is 16, which
// is where the expected control widths come from.
layout::Property frame(const std::string& name, const std::string& file = "red.png")
{
    return prop(layout::SpriteFrame, name, Value::spriteFrame("cells.plist", file));
}

// Gives null when the child is of another class, so callers assert on the result before using it.
// The index itself is not checked here and must be within the children the document declares.
template <typename T> T* childAt(SGNode* root, unsigned i)
{
    return dynamic_cast<T*>(static_cast<SGNode*>(root->getChildren()->objectAtIndex(i)));
}

} // namespace

TEST_F(ControlLoadersTest, ValueControlsAndTheTableViewComeFromTheirRecords)
{
    // Has to come before the read, which finds a loader for each class name in this library.
    registerValueControlLoaders(library);
    auto* screen = new Screen();
    screen->autorelease();
    SGNode* root = read(
        layouttest::document(node(
            "SGNode", {},
            {node("SGControlSlider",
                  {frame("backgroundSpriteFrame", "column.png"), frame("progressSpriteFrame", "column.png"),
                   frame("thumbSpriteFrame"), prop(layout::Float, "maximumValue", Value::number(10)),
                   prop(layout::Float, "value", Value::number(4)),
                   prop(layout::BlockSGControl, "sgControl", Value::blockControl("onPressButton", 2, 256))}),
             node("SGControlPotentiometer",
                  {frame("trackSpriteFrame"), frame("progressSpriteFrame"), frame("thumbSpriteFrame"),
                   prop(layout::Float, "value", Value::number(0.5f))}),
             node("SGControlStepper",
                  {frame("minusSpriteFrame"), frame("plusSpriteFrame"),
                   prop(layout::Float, "maximumValue", Value::number(5)),
                   prop(layout::Float, "stepValue", Value::number(2)), prop(layout::Check, "wraps", Value::check(true))}),
             node("SGControlSwitch",
                  {frame("maskSpriteFrame", "column.png"), frame("onSpriteFrame", "column.png"),
                   frame("offSpriteFrame", "column.png"), frame("thumbSpriteFrame"),
                   prop(layout::Check, "on", Value::check(false))}),
             node("SGTableView", {prop(layout::Size, "contentSize", Value::size(60, 90)),
                                  prop(layout::IntegerLabeled, "verticalFillOrder", Value::integer(0))})})),
        screen);
    ASSERT_NE(root, nullptr);
    // Fatal, because the checks below reach for the children by index, 0 to 4, in the order the
    // records list them.
    ASSERT_EQ(root->getChildrenCount(), 5u);

    auto* slider = childAt<SGControlSlider>(root, 0);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getMaximumValue(), 10);
    EXPECT_EQ(slider->getValue(), 4);
    EXPECT_EQ(slider->getContentSize().width, 16) << "sized round its images";
    // The value 4 on a scale from 0 to 10 puts the thumb at 0.4 of the 16 wide track, so at 6.4.
    // The images must therefore be laid out with the value the layout gave, not with a default.
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPosition().x, 16 * 0.4f) << "laid out with its value";
    // Drops whatever the load itself may have sent, so that the one event expected below can only
    // come from setValue.
    screen->events.clear();
    slider->setValue(5);
    EXPECT_EQ(screen->events, std::vector<unsigned>{256}) << "the handler binding survives the images";

    auto* knob = childAt<SGControlPotentiometer>(root, 1);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getContentSize().width, 8);
    // A value of 0.5 on a scale from 0 to 1 is shown as 50 percent.
    EXPECT_EQ(knob->getProgressTimer()->getPercentage(), 50);

    auto* stepper = childAt<SGControlStepper>(root, 2);
    ASSERT_NE(stepper, nullptr);
    // The minus and plus images stand side by side: 8 + 8 = 16.
    EXPECT_EQ(stepper->getContentSize().width, 16);
    EXPECT_EQ(stepper->getMaximumValue(), 5);
    EXPECT_EQ(stepper->getStepValue(), 2);
    EXPECT_TRUE(stepper->getWraps());

    auto* toggle = childAt<SGControlSwitch>(root, 3);
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(toggle->getSwitchSprite(), nullptr);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->getContentSize().width, 16);
    // The layout turned the switch off, so the thumb has to rest at the off position as well; the
    // flag alone would not show that the face follows it.
    EXPECT_EQ(toggle->getSwitchSprite()->getSliderXPosition(), toggle->getSwitchSprite()->getOffPosition());

    auto* table = childAt<SGTableView>(root, 4);
    ASSERT_NE(table, nullptr);
    // For a table the contentSize record sets the size of the view, the window onto the cells.
    EXPECT_EQ(table->getViewSize().height, 90);
    // The fill order is a plain integer in the layout, and 0 stands for filling from the top down.
    EXPECT_EQ(table->getVerticalFillOrder(), kSGTableViewFillTopDown);
    EXPECT_EQ(table->getDataSource(), nullptr) << "the owner gives it one";
}

TEST_F(ControlLoadersTest, ValueControlsWithoutImagesStayBareAndTakeNoTouches)
{
    registerValueControlLoaders(library);
    // Two ways to lack a face: the slider has only its thumb, without background and progress, and
    // the switch has no image at all. Both must still load as nodes of the right class.
    SGNode* root = read(layouttest::document(
        node("SGNode", {}, {node("SGControlSlider", {frame("thumbSpriteFrame")}), node("SGControlSwitch", {})})));
    ASSERT_NE(root, nullptr);
    auto* slider = childAt<SGControlSlider>(root, 0);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getThumbSprite(), nullptr) << "one image of three makes no slider face";
    auto* toggle = childAt<SGControlSwitch>(root, 1);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSwitchSprite(), nullptr);
    // With no switch sprite the control has to refuse before it looks at the touch, which is why
    // null can be passed for both arguments.
    EXPECT_FALSE(toggle->sgTouchBegan(nullptr, nullptr));
}

TEST_F(ControlLoadersTest, AnEditBoxTakesItsTextAndSizeFromTheLayout)
{
    registerValueControlLoaders(library);
    // The box is the root here, so it is cast straight from what the reader returns. "Ada" has 3
    // characters and fits the limit of 8, so the limit does not shorten it.
    SGNode* root = read(layouttest::document(node(
        "SGEditBox", {frame("backgroundSpriteFrame|1"), prop(layout::Size, "preferedSize", Value::size(120, 24)),
                      prop(layout::String, "placeholder", Value::text("Name")),
                      prop(layout::Text, "text", Value::text("Ada")),
                      prop(layout::Integer, "maxLength", Value::integer(8))})));
    auto* box = dynamic_cast<SGEditBox*>(root);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getText(), "Ada");
    EXPECT_STREQ(box->getPlaceHolder(), "Name");
    EXPECT_EQ(box->getMaxLength(), 8);
    EXPECT_EQ(box->getContentSize().width, 120);
    // An unchecked cast, valid only where the box's implementation is this class. It reaches the
    // inner text field, because the box could report the right size while the field kept an old
    // one.
    auto* field = static_cast<SGEditBoxImplMac*>(box->getImpl())->getTextField();
    EXPECT_EQ(field->getFrame().size.width, 120) << "the field follows the box's size";
}

namespace {

// The using-declaration makes the handler callable from outside the class. The test needs that to
// pass a name pointer of its own choosing.
class ExposedButtonLoader : public SGControlButtonLoader
{
public:
    using SGControlButtonLoader::onHandlePropTypeString;
};

} // namespace

// A property named exactly "title|" is no state's title; telling so must not read past the
// name's end, here the last byte before a page that cannot be read.
TEST_F(ControlLoadersTest, TitleNameWithoutItsDigitIsReadNoFurtherThanItsEnd)
{
    // Protection works on whole pages, so two are mapped and the second is made unreadable: a read
    // that strays over the border crashes at once and does not pass unnoticed.
    const long page = sysconf(_SC_PAGESIZE);
    void* pages = mmap(nullptr, std::size_t(2 * page), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer.
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, std::size_t(page), PROT_NONE), 0);
    const char name[] = "title|";
    // The size counts the terminating zero: 6 characters and 1 zero make 7. With a page of 4096
    // bytes the name starts at 4089 and its zero is at 4095, where a digit would stand; looking
    // one byte further, for the end after a digit, would fault.
    char* atEnd = static_cast<char*>(pages) + page - sizeof name;
    std::memcpy(atEnd, name, sizeof name);

    auto* loader = new ExposedButtonLoader();
    loader->autorelease();
    SGControlButton* button = SGControlButton::create();
    loader->onHandlePropTypeString(button, nullptr, atEnd, "Play", nullptr);
    EXPECT_EQ(loader->getCustomProperties()->count(), 1u) << "kept as a custom property";
    SGString* title = button->getTitleForState(SGControlStateNormal);
    // Either no title or a default one will do; what must not happen is that "Play" becomes the
    // title of the normal state.
    EXPECT_TRUE(title == nullptr || std::string(title->getCString()) != "Play");
    // Releases both pages in one call, and only after the last use of the name, since atEnd points
    // into them.
    munmap(pages, std::size_t(2 * page));
}

// Font names that name files are resource names: a label's font or a button's title font
// that climbs out of the resource folders, or names a file elsewhere, is refused.
TEST_F(ControlLoadersTest, FontFilesNamedByALayoutStayInsideTheResources)
{
    // Two ways out of the resources: a relative path that climbs with "..", and an absolute path.
    for (const std::string& font : {std::string("../../etc/fonts/evil.ttf"),
                                    std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
        // The refusal is looked for in standard output, so the capture surrounds the read. It is
        // ended before the first fatal check, since returning early would otherwise leave the
        // output captured.
        testing::internal::CaptureStdout();
        SGNode* root = read(layouttest::document(node(
            "SGNode", {},
            {node("SGLabelTTF", {prop(layout::FontTTF, "fontName", Value::text(font)),
                                 prop(layout::Text, "string", Value::text("Hi"))}),
             node("SGControlButton", {prop(layout::String, "title|1", Value::text("Play")),
                                      prop(layout::FontTTF, "titleTTF|1", Value::text(font))})})));
        const std::string log = testing::internal::GetCapturedStdout();
        // Refusing a font does not fail the layout: the tree still loads, and the label and the
        // button just do not carry the name that was asked for.
        ASSERT_NE(root, nullptr) << font;
        auto* label = childAt<SGLabelTTF>(root, 0);
        auto* button = childAt<SGControlButton>(root, 1);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_STRNE(label->getFontName(), font.c_str());
        EXPECT_STRNE(button->getTitleTTFForState(SGControlStateNormal), font.c_str());
        // One matching message is enough here; the two comparisons above check the label and the
        // button separately.
        EXPECT_NE(log.find("leaves the resource folders"), std::string::npos) << log;
    }
    // A family name is no file name and is kept as it is.
    SGNode* root = read(layouttest::document(node(
        "SGLabelTTF", {prop(layout::FontTTF, "fontName", Value::text("DejaVu Sans")),
                       prop(layout::Text, "string", Value::text("Hi"))})));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(static_cast<SGLabelTTF*>(root)->getFontName(), "DejaVu Sans");
}
