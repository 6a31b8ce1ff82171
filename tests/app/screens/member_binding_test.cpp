// The member binding and press dispatch the screens' Base classes share: a
// known name binds the node cast to the member's class (null when it is of
// another class) and answers true, a label gets its member name as key, any
// other name or another target answers false and binds nothing; a press runs
// the operation of the first button that is the sender, never for a null one.
#include <string>

#include <gtest/gtest.h>

#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZNode.h"
#include "engine/base/SGRef.h"
#include "engine/layers/SGLayer.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/layout-reader/SGStandardLoaders.h"
#include "support/GLContext.h"
#include "support/pool_support.h"

namespace {

using quenza::QZLabelTTF;
using sg::extension::SGControlButton;

// The drain sits in the destructor, so it runs once the test body's locals, the SGRef holders
// among them, are gone and before the GLTest base is torn down.
class BindingTest : public pibo::test::GLTest
{
protected:
    ~BindingTest() override { pibotest::drain(); }
};

// The names stand in slot order, one for each element of BoundScreen::row, so "labelRow2" fills
// row[1].
const char* const kRowNames[2] = {"labelRow1", "labelRow2"};

class BoundScreen : public quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    void onEnterBefore() override {}
    // The class of the member decides the cast: nodeMain takes a button as a plain node, while
    // nodeLayer turns null when given a node that is not a layer.
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                   sg::SGNode* node) override
    {
        // The row needs a single entry, its array of names paired with the array of members.
        return bindMembers(target, name, node,
                           {{"buttonOk", buttonOk},
                            {"buttonNo", buttonNo},
                            {"labelTitle", labelTitle},
                            {kRowNames, row},
                            {"nodeLayer", nodeLayer},
                            {"nodeMain", nodeMain}});
    }
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender,
                                                    unsigned int event) override
    {
        // The table is built at each press, so it sees the buttons as bound at that moment. The
        // last entry repeats buttonOk with the other operation: a dispatch that went on after its
        // first match would leave "okno" in pressed after one press of OK, where the test expects
        // "ok".
        return quenza::dispatchPress(this, sender, event,
                                     {{buttonOk, &BoundScreen::createPressButtonOkAction},
                                      {buttonNo, &BoundScreen::createPressButtonNoAction},
                                      {buttonOk, &BoundScreen::createPressButtonNoAction}});
    }
    virtual sg::SGFiniteTimeAction* createPressButtonOkAction(unsigned int event)
    {
        return answer("ok", event);
    }
    virtual sg::SGFiniteTimeAction* createPressButtonNoAction(unsigned int event)
    {
        return answer("no", event);
    }
    // Both operations end here. The name is appended rather than assigned, so a second operation
    // run by the same press would show, and the action returned tells a handled press from the
    // null of an unhandled one.
    sg::SGFiniteTimeAction* answer(const char* which, unsigned int event)
    {
        pressed += which;
        lastEvent = event;
        return createFunctionalAction([](sg::SGObject*) {}, nullptr);
    }

    // Members start null, so a button not yet bound is a null entry in the press table, which a
    // null sender must not match.
    SGControlButton* buttonOk = nullptr;
    SGControlButton* buttonNo = nullptr;
    QZLabelTTF* labelTitle = nullptr;
    QZLabelTTF* row[2] = {};
    sg::SGLayer* nodeLayer = nullptr;
    sg::SGNode* nodeMain = nullptr;
    // Never cleared, so it holds the presses in order: "ok" after the first, "okno" after the
    // second.
    std::string pressed;
    unsigned int lastEvent = 0;
};

TEST_F(BindingTest, AKnownNameBindsTheCastNodeAndAnswersTrueEvenWhenItIsOfAnotherClass)
{
    sg::SGRef<BoundScreen> screen(sg::sgCreate<BoundScreen>());
    SGControlButton* button = SGControlButton::create();
    QZLabelTTF* label = QZLabelTTF::create();
    sg::SGLayer* layer = sg::SGLayer::create();
    sg::SGNode* plain = sg::SGNode::create();

    // The screen is passed as its own target, so only the name and the node vary in this test.
    auto bind = [&](const char* name, sg::SGNode* node) {
        return screen->onAssignSGBMemberVariable(screen.get(), name, node);
    };
    EXPECT_TRUE(bind("buttonOk", button));
    EXPECT_EQ(screen->buttonOk, button);
    // buttonOk still holds the button bound just before, so the null that follows shows that a
    // failed cast overwrites the old binding instead of keeping it.
    EXPECT_TRUE(bind("buttonOk", label)) << "a label is not a button";
    EXPECT_EQ(screen->buttonOk, nullptr);
    EXPECT_TRUE(bind("buttonNo", nullptr));
    EXPECT_EQ(screen->buttonNo, nullptr);
    EXPECT_TRUE(bind("nodeLayer", plain));
    EXPECT_EQ(screen->nodeLayer, nullptr);
    EXPECT_TRUE(bind("nodeLayer", layer));
    EXPECT_EQ(screen->nodeLayer, layer);
    EXPECT_TRUE(bind("nodeMain", button)) << "a plain node member takes any node";
    EXPECT_EQ(screen->nodeMain, button);

    // Labels are keyed by their member name, in a row too; another class
    // binds null and keys nothing.
    EXPECT_TRUE(bind("labelTitle", label));
    EXPECT_EQ(screen->labelTitle, label);
    EXPECT_EQ(label->getKey(), "labelTitle");
    QZLabelTTF* second = QZLabelTTF::create();
    // The second row name is bound first: the slot comes from the name's index, not from the order
    // of the calls, and row[0] stays null.
    EXPECT_TRUE(bind("labelRow2", second));
    EXPECT_EQ(screen->row[0], nullptr);
    EXPECT_EQ(screen->row[1], second);
    EXPECT_EQ(second->getKey(), "labelRow2");
    EXPECT_TRUE(bind("labelRow1", plain));
    EXPECT_EQ(screen->row[0], nullptr);
    // As with buttonOk, a node of the wrong class clears a label member that was already set.
    EXPECT_TRUE(bind("labelTitle", button));
    EXPECT_EQ(screen->labelTitle, nullptr);
}

TEST_F(BindingTest, AnotherNameOrTargetAnswersFalseAndBindsNothing)
{
    sg::SGRef<BoundScreen> screen(sg::sgCreate<BoundScreen>());
    // The same class as the screen, so only the object's identity can tell the two targets apart.
    sg::SGRef<BoundScreen> other(sg::sgCreate<BoundScreen>());
    SGControlButton* button = SGControlButton::create();
    QZLabelTTF* label = QZLabelTTF::create();
    // A key set beforehand makes a stray setKey visible: it must still read "before" after all the
    // refusals.
    label->setKey("before");

    struct Case { sg::SGObject* target; const char* name; };
    // Names must match whole and in case: "button" is a mere prefix of "buttonOk", "buttonOkay"
    // runs past it, "ButtonOk" differs in one capital. The last three cases use known names, so
    // there the target alone causes the refusal.
    const Case cases[] = {
        {screen.get(), "buttonMissing"}, {screen.get(), "button"},  {screen.get(), "buttonOkay"},
        {screen.get(), "ButtonOk"},      {screen.get(), ""},        {screen.get(), nullptr},
        {other.get(), "buttonOk"},       {other.get(), "labelTitle"}, {nullptr, "buttonOk"},
    };
    for (const Case& c : cases) {
        const std::string name = c.name != nullptr ? c.name : "(null)";
        // Each case is tried with a button and a label, so "buttonOk" and "labelTitle" both meet a
        // node of the class they would accept.
        EXPECT_FALSE(screen->onAssignSGBMemberVariable(c.target, c.name, button)) << name;
        EXPECT_FALSE(screen->onAssignSGBMemberVariable(c.target, c.name, label)) << name;
    }
    EXPECT_EQ(screen->buttonOk, nullptr);
    EXPECT_EQ(screen->labelTitle, nullptr);
    EXPECT_EQ(screen->nodeMain, nullptr);
    EXPECT_EQ(label->getKey(), "before");
    EXPECT_EQ(other->buttonOk, nullptr) << "another screen's members stay untouched";
}

TEST_F(BindingTest, APressRunsTheFirstMatchingButtonsOperationAndNeverOneForNull)
{
    sg::SGRef<BoundScreen> screen(sg::sgCreate<BoundScreen>());
    SGControlButton* ok = SGControlButton::create();
    SGControlButton* stranger = SGControlButton::create();
    screen->onAssignSGBMemberVariable(screen.get(), "buttonOk", ok);

    // "buttonNo" is unbound (null): a null sender must not reach it.
    EXPECT_EQ(screen->createPressButtonAction(nullptr, 32), nullptr);
    EXPECT_EQ(screen->createPressButtonAction(stranger, 32), nullptr);
    EXPECT_EQ(screen->pressed, "");
    EXPECT_NE(screen->createPressButtonAction(ok, 32), nullptr);
    EXPECT_EQ(screen->pressed, "ok") << "only the first button equal to the sender";
    EXPECT_EQ(screen->lastEvent, 32u);

    // Binding after earlier presses is enough for the next press to find the button.
    SGControlButton* no = SGControlButton::create();
    screen->onAssignSGBMemberVariable(screen.get(), "buttonNo", no);
    EXPECT_NE(screen->createPressButtonAction(no, 1), nullptr);
    EXPECT_EQ(screen->pressed, "okno");
    EXPECT_EQ(screen->lastEvent, 1u);

    // The result is the index in the array, or -1 without a match: ok is at 2, past the null at 1,
    // and the button "no" is not in the row.
    SGControlButton* row[3] = {stranger, nullptr, ok};
    EXPECT_EQ(quenza::findPressedButton(ok, row), 2);
    EXPECT_EQ(quenza::findPressedButton(stranger, row), 0);
    EXPECT_EQ(quenza::findPressedButton(no, row), -1);
    EXPECT_EQ(quenza::findPressedButton(nullptr, row), -1) << "not the unbound entry";
}

} // namespace
