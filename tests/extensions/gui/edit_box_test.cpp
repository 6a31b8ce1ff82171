// The edit box: a release inside focuses its text field, typed text comes through the
// window shell with the delegate's calls, the field sits over the box at the view's scale,
// and only the return key reports a return.
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGIMEDispatcher.h"
#include "extensions/gui/SGEditBox.h"
#include "tests/extensions/gui/gui_test_support.h"

using namespace sg;
using namespace sg::extension;

namespace {

class Recorder : public SGEditBoxDelegate
{
public:
    void editBoxEditingDidBegin(SGEditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(SGEditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(SGEditBox*, const std::string& text) override
    {
        calls.push_back("text " + text);
    }
    void editBoxReturn(SGEditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

class EditBoxTest : public guitest::TouchTest
{
protected:
    void TearDown() override
    {
        SGWindowShell::sharedWindowShell()->setKeyboardFocus(false);
        TouchTest::TearDown();
    }
    // A 200 x 40 box centred on (240, 160).
    SGEditBox* box()
    {
        SGEditBox* b = SGEditBox::create(SGSize(200, 40), SGScale9Sprite::create());
        b->setPosition(SGPoint(240, 160));
        b->setDelegate(&recorder);
        scene->addChild(b);
        return b;
    }
    void type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        SDL_PushEvent(&event);
    }
    void key(SDL_Keycode code)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = code;
        SDL_PushEvent(&event);
    }
    void deliver()
    {
        SGWindowShell::sharedWindowShell()->pumpEvents();
        SGWindowShell::sharedWindowShell()->deliverQueuedEvents();
    }
    SGEditBoxTextField* field(SGEditBox* b)
    {
        return static_cast<SGEditBoxImplMac*>(b->getImpl())->getTextField();
    }

    Recorder recorder;
};

} // namespace

TEST_F(EditBoxTest, AReleaseInsideFocusesTheFieldAndTypedTextArrives)
{
    SGEditBox* b = box();
    deliver(); // nothing left over from before
    press(400, 300);
    release(400, 300);
    EXPECT_FALSE(field(b)->isEditing()) << "a touch outside does not focus it";
    press(240, 160);
    EXPECT_FALSE(field(b)->isEditing()) << "not on touch down";
    release(240, 160);
    ASSERT_TRUE(field(b)->isEditing());
    EXPECT_TRUE(SGWindowShell::sharedWindowShell()->hasKeyboardFocus());

    type("ab");
    type("c");
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    deliver();
    EXPECT_STREQ(b->getText(), "ab");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "text ab", "text abc", "text ab",
                                                        "end", "return"}));
    EXPECT_FALSE(field(b)->isEditing());
    EXPECT_FALSE(SGWindowShell::sharedWindowShell()->hasKeyboardFocus());
    EXPECT_EQ(SGIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);

    b->setText("set");
    EXPECT_STREQ(b->getText(), "set");
    b->setText(nullptr);
    EXPECT_STREQ(b->getText(), "set") << "a null text is ignored";
}

// Every end of editing used to be reported as a return as well.
TEST_F(EditBoxTest, EndingWithoutTheReturnKeyIsNoReturn)
{
    SGEditBox* b = box();
    tap(240, 160);
    ASSERT_TRUE(field(b)->isEditing());
    type("x");
    deliver();
    scene->removeChild(b, true); // leaving the scene closes the keyboard
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "text x", "end"}));
    EXPECT_FALSE(field(b)->isEditing());
}

TEST_F(EditBoxTest, TheMaximumLengthRefusesTextBeyondIt)
{
    SGEditBox* b = box();
    b->setMaxLength(5);
    EXPECT_EQ(b->getMaxLength(), 5);
    tap(240, 160);
    type("abcde");
    type("f");
    deliver();
    EXPECT_STREQ(b->getText(), "abcde");
    b->setMaxLength(-1);
    type("fgh");
    deliver();
    EXPECT_STREQ(b->getText(), "abcdefgh");
}

TEST_F(EditBoxTest, TheFieldSitsOverTheBoxAtTheViewsScale)
{
    view->setDesignResolutionSize(240, 160, kResolutionExactFit); // two pixels a point
    SGEditBox* b = SGEditBox::create(SGSize(200, 40), SGScale9Sprite::create());
    ASSERT_NE(b, nullptr);
    b->setAnchorPoint(SGPoint(0, 0));
    b->setPosition(SGPoint(10, 20));
    const SGRect frame = field(b)->getFrame();
    EXPECT_EQ(frame.size.width, 400);
    EXPECT_EQ(frame.size.height, 80);
    EXPECT_NEAR(field(b)->getFontSize(), 53.33f, 0.01f);
    // Its bottom left in window pixels: the box's top (20 + 40) times two, less its height.
    EXPECT_EQ(frame.origin.x, 20);
    EXPECT_EQ(frame.origin.y, 40);
    view->setDesignResolutionSize(480, 320, kResolutionExactFit);
}
