/*
 * Checks a text field that keeps two strings: the typed text, and what its label part draws, which
 * is the placeholder while the text is empty and bullets in secure mode. Text reaches the field
 * through setString, through the shared input dispatcher once the field is attached, or from SDL
 * events that the window shell hands on. A recording delegate can refuse an insertion, a newline
 * or a deletion, or take over the drawing. The fixture detaches the field after each test, because
 * the dispatcher is shared between them.
 */
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/platform/SGWindowShell.h"
#include "engine/labels/SGTextFieldTTF.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGIMEDispatcher.h"
#include "support/sprite_test_support.h"

using sg::SGLabelTTF;
using sg::SGTextFieldTTF;
using namespace spritetest;

namespace {

const char* const kFont = "DejaVu Sans";
const char* const kEAcute = "\xC3\xA9";

// What the label part of the field shows.
std::string shown(SGTextFieldTTF* field)
{
    // The qualified call skips the field's own getString, which returns the typed text, and reads
    // the label's string instead.
    return field->SGLabelTTF::getString();
}

// Logs what it is asked and refuses what it is told to.
class Veto : public sg::SGTextFieldDelegate
{
public:
    bool onTextFieldInsertText(SGTextFieldTTF*, const char* text, int length) override
    {
        const std::string s(text, size_t(length));
        log.push_back("insert " + s);
        // True means refuse. A newline arrives as a call of its own, so it has its own switch: for
        // "ab\n" the calls are "ab" and then "\n".
        return s == "\n" ? refuseNewline : refuseInsert;
    }
    bool onTextFieldDeleteBackward(SGTextFieldTTF*, const char* text, int length) override
    {
        log.push_back("delete " + std::string(text, size_t(length)));
        return refuseDelete;
    }
    // True tells the field that the delegate has done the drawing, so the field draws nothing
    // itself.
    bool onDraw(SGTextFieldTTF*) override { return drawn; }

    std::vector<std::string> log;
    bool refuseInsert = false, refuseNewline = false, refuseDelete = false, drawn = false;
};

class TextFieldTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        field = SGTextFieldTTF::textFieldWithPlaceHolder("Name", kFont, 16);
        ASSERT_NE(field, nullptr);
    }
    void TearDown() override
    {
        // The shared dispatcher would otherwise go on pointing at this field after the test.
        field->detachWithIME();
        sg::SGTextureCache::purgeSharedTextureCache();
        DrawTest::TearDown();
    }
    SGTextFieldTTF* field = nullptr;
};

TEST_F(TextFieldTest, ShowsThePlaceholderOnlyWhileEmpty)
{
    EXPECT_STREQ(field->getString(), "");
    EXPECT_STREQ(field->getPlaceHolder(), "Name");
    EXPECT_EQ(shown(field), "Name");

    field->setString("Bob");
    EXPECT_EQ(shown(field), "Bob");
    field->setPlaceHolder("Other");
    EXPECT_EQ(shown(field), "Bob") << "the new placeholder waits for an empty field";
    field->setString(nullptr);
    EXPECT_EQ(shown(field), "Other");
    EXPECT_EQ(field->getCharCount(), 0);

    SGTextFieldTTF* boxed =
        SGTextFieldTTF::textFieldWithPlaceHolder("Box", sg::SGSize(60, 20), 0, kFont, 12);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(shown(boxed), "Box");
    EXPECT_STREQ(boxed->getString(), "");
}

TEST_F(TextFieldTest, DeletingRemovesWholeUTF8Characters)
{
    struct Case
    {
        std::string text, left;
    };
    const Case cases[] = {
        {std::string("a") + kEAcute, "a"},
        {"ab\xE4\xB8\xAD", "ab"},   // a three-byte character
        {"x\xF0\x9F\x98\x80", "x"}, // a four-byte character
        {"\x80\x80", ""},           // stray continuation bytes stop at the first byte
        {kEAcute, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // setString replaces the previous text, so each case starts from its own bytes. For the
        // first, 61 C3 A9, deletion steps back over the continuation byte A9 to the lead byte C3
        // and takes both, leaving "a".
        field->setString(c.text.c_str());
        field->deleteBackward();
        EXPECT_EQ(field->getString(), c.left);
        EXPECT_EQ(shown(field), c.left.empty() ? "Name" : c.left);
    }
    EXPECT_EQ(field->getCharCount(), 0);
    field->deleteBackward(); // empty: nothing
    EXPECT_STREQ(field->getString(), "");

    Veto veto;
    veto.refuseDelete = true;
    field->setDelegate(&veto);
    field->setString((std::string("a") + kEAcute).c_str());
    field->deleteBackward();
    // The single entry shows two things: the delegate is offered both bytes of the character
    // together, and setString did not ask it at all.
    EXPECT_EQ(veto.log, (std::vector<std::string>{std::string("delete ") + kEAcute}));
    EXPECT_EQ(field->getString(), std::string("a") + kEAcute);
    // veto lives on this test's stack while the field is still used in TearDown, so the pointer
    // must be cleared.
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, SecureEntryShowsOneBulletPerByte)
{
    field->setString((std::string("a") + kEAcute).c_str());
    // Characters are counted here, not bytes: 61 C3 A9 is two characters but gives three bullets
    // below.
    EXPECT_EQ(field->getCharCount(), 2);
    field->setSecureTextEntry(true);
    EXPECT_EQ(shown(field), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(field->getString(), std::string("a") + kEAcute);
    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(field), std::string("a") + kEAcute);
}

TEST_F(TextFieldTest, ANewlineEndsEditingAndDropsTheRest)
{
    Veto veto;
    field->setDelegate(&veto);
    ASSERT_TRUE(field->attachWithIME());
    // Of the five bytes, "ab" is inserted, the newline ends editing and "cd" is not even offered
    // to the delegate.
    sg::SGIMEDispatcher::sharedDispatcher()->dispatchInsertText("ab\ncd", 5);
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_EQ(veto.log, (std::vector<std::string>{"insert ab", "insert \n"}));
    EXPECT_EQ(sg::SGIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);

    // A refused newline keeps the field attached; refused text is not appended and its
    // newline is not acted on.
    ASSERT_TRUE(field->attachWithIME());
    veto.refuseNewline = true;
    field->insertText("\n", 1);
    EXPECT_EQ(sg::SGIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), field);
    veto.refuseInsert = true;
    // Newlines are allowed again, so if the field stays attached below, it is because "zz" was
    // refused.
    veto.refuseNewline = false;
    field->insertText("zz\n", 3);
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_EQ(sg::SGIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), field);
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, TheWindowShellFeedsTypedTextToTheAttachedField)
{
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    ASSERT_TRUE(field->attachWithIME());
    shell->setKeyboardFocus(true);
    // Anything already waiting is delivered first, so it cannot mix with the events pushed below.
    shell->pumpEvents();
    shell->deliverQueuedEvents();

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, kEAcute, sizeof(text.text.text));
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    SDL_PushEvent(&text);
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    shell->pumpEvents();
    shell->deliverQueuedEvents();
    shell->setKeyboardFocus(false);

    // The order was insert, backspace, insert, return. One character is left; without the
    // backspace there would be two.
    EXPECT_EQ(field->getString(), std::string(kEAcute));
    EXPECT_EQ(sg::SGIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr)
        << "return ends editing";
}

TEST_F(TextFieldTest, DrawsThePlaceholderInItsOwnColour)
{
    field->setAnchorPoint(sg::SGPoint(0, 0));
    field->setPosition(sg::SGPoint(4, 4));
    field->setColorSpaceHolder(sg::sgColor3B{255, 0, 0});
    // Counts, for red, green and blue, the pixels brighter than 128; alpha is skipped. A white
    // pixel adds one to each count, a pure red one to the first alone, so green tells the two
    // colours apart.
    const auto litChannels = [](const std::vector<std::uint8_t>& rgba) {
        int lit[3] = {0, 0, 0};
        for (size_t i = 0; i < rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                lit[c] += rgba[i + c] > 128 ? 1 : 0;
            }
        }
        return std::vector<int>{lit[0], lit[1], lit[2]};
    };

    clear();
    field->visit();
    std::vector<int> lit = litChannels(frame());
    EXPECT_GT(lit[0], 0);
    EXPECT_EQ(lit[1], 0) << "the placeholder is red";
    EXPECT_EQ(field->getColor().g, 255) << "the label's colour comes back after drawing";

    field->setString("Bob");
    clear();
    field->visit();
    lit = litChannels(frame());
    EXPECT_GT(lit[1], 0) << "typed text keeps the label's white";

    Veto veto;
    veto.drawn = true;
    field->setDelegate(&veto);
    clear();
    field->visit();
    lit = litChannels(frame());
    EXPECT_EQ(lit[0] + lit[1] + lit[2], 0) << "the delegate drew it";
    field->setDelegate(nullptr);
}

} // namespace
