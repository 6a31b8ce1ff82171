/*
 * Drives a menu with simulated touches and compares the calls its items receive, in order, with an
 * expected log; the last test checks the coordinates its layouts give instead. Touches enter
 * through press, move and release in window coordinates and reach the menu while it is registered
 * with the touch dispatcher. The menu then calls selected, unselected and activate on its items,
 * which log the call before passing it on, so one log shows the order across items. The log keeps
 * growing until a test clears it, so an expectation depends on where the last clear was.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGInteger.h"
#include "engine/platform/SGEGLView.h"
#include "engine/menus/SGMenu.h"
#include "engine/menus/SGMenuItem.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/scene/SGTouchHandler.h"
#include "support/GLContext.h"
#include "support/touch_test_support.h"

using sg::SGMenu;
using sg::SGPoint;
using sg::SGPointZero;
using sg::SGSize;

namespace {

using Log = std::vector<std::string>;

// Logs "<name> <call>" for the calls the menu makes.
class RecItem : public sg::SGMenuItem
{
public:
    // Hands the new item to the autorelease pool, so a plain new needs no matching release and a
    // menu that takes the item keeps it alive. The log is held by reference and has to outlive the
    // item's last call.
    RecItem(Log& log, std::string name, const SGPoint& position, const SGSize& size)
        : m_log(log), m_name(std::move(name))
    {
        // With no target and no selector, activation leaves nothing but its log entry.
        initWithTarget(nullptr, nullptr);
        setPosition(position);
        setContentSize(size);
        autorelease();
    }
    void selected() override
    {
        m_log.push_back(m_name + " selected");
        SGMenuItem::selected();
    }
    void unselected() override
    {
        m_log.push_back(m_name + " unselected");
        SGMenuItem::unselected();
    }
    void activate() override
    {
        m_log.push_back(m_name + " activate");
        SGMenuItem::activate();
    }

private:
    Log& m_log;
    std::string m_name;
};

// A touch view test with a menu of two recording items at hand.
class MenuTest : public pibo::test::TouchViewTest
{
protected:
    // A menu in the scene whose origin is the window's bottom left, with items a and b.
    SGMenu* twoItemMenu()
    {
        // Centred on its position, a covers x 30..70 and y 40..60, and b x 130..170 at the same
        // height, so the two don't touch.
        a = new RecItem(log, "a", SGPoint(50, 50), SGSize(40, 20));
        b = new RecItem(log, "b", SGPoint(150, 50), SGSize(40, 20));
        SGMenu* menu = SGMenu::create(a, b, nullptr);
        // A new menu sits at the window's centre, (240, 160). Without this move item a would lie
        // at (290, 210), and the touch points of the tests would miss it.
        menu->setPosition(SGPoint(0, 0));
        scene->addChild(menu);
        return menu;
    }

    // Plain pointers without ownership, null until a test or twoItemMenu() sets them.
    RecItem* a = nullptr;
    RecItem* b = nullptr;
    Log log;
};

} // namespace

TEST_F(MenuTest, CreationCentresAWindowSizedMenuAndRegistersOnlyWhileRunning)
{
    SGMenu* menu = SGMenu::create(new RecItem(log, "a", SGPointZero, SGSize(1, 1)),
                                  new RecItem(log, "b", SGPointZero, SGSize(1, 1)), nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->getContentSize().equals(SGSize(480, 320)));
    EXPECT_TRUE(menu->getPosition().equals(SGPoint(240, 160)));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(menu->isCascadeColorEnabled() && menu->isCascadeOpacityEnabled());
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    // Items get their index as z-order, so the second one has 1.
    EXPECT_EQ(static_cast<sg::SGNode*>(menu->getChildren()->objectAtIndex(1))->getZOrder(), 1);
    EXPECT_EQ(touches->findHandler(menu), nullptr);

    // The fixture's scene is running, so adding the menu is what registers it; before this the
    // dispatcher had no handler for it.
    scene->addChild(menu);
    ASSERT_NE(touches->findHandler(menu), nullptr);
    EXPECT_EQ(touches->findHandler(menu)->getPriority(), -128);
    // Changes the priority of the registered handler, not the menu's own touch priority, which is
    // still -128 afterwards.
    menu->setHandlerPriority(-7);
    EXPECT_EQ(touches->findHandler(menu)->getPriority(), -7);
    EXPECT_EQ(menu->getTouchPriority(), -128) << "the field stays";
    menu->removeFromParent();
    EXPECT_EQ(touches->findHandler(menu), nullptr);
    EXPECT_EQ(SGMenu::create()->getChildrenCount(), 0u);
}

TEST_F(MenuTest, PressMoveAndReleaseSelectFollowAndActivate)
{
    SGMenu* menu = twoItemMenu();
    press(50, 50);
    EXPECT_EQ(menu->getState(), sg::kSGMenuStateTrackingTouch);
    EXPECT_TRUE(a->isSelected());
    press(150, 50, 2); // a second touch while tracking is not claimed
    // Moving from a to b unselects the old item before it selects the new one; the release then
    // unselects b before activating it. The expected log depends on that order.
    move(150, 50);
    release(150, 50);
    EXPECT_EQ(log, (Log{"a selected", "a unselected", "b selected", "b unselected", "b activate"}));
    EXPECT_EQ(menu->getState(), sg::kSGMenuStateWaiting);
    EXPECT_EQ(menu->getSelectedItem(), b) << "the last one activated";

    // Off every item before the release: nothing is activated.
    log.clear();
    press(50, 50);
    // (300, 300) is outside both items, so a is unselected here and the release has no item left
    // to act on.
    move(300, 300);
    release(300, 300);
    EXPECT_EQ(log, (Log{"a selected", "a unselected"}));
}

TEST_F(MenuTest, HitsIncludeEdgesAndTheEarlierOfOverlappingItems)
{
    SGMenu* menu = twoItemMenu();
    // b now covers x 40..80. At x 65 both items are hit and a, added first, wins; at x 75 just b
    // is left. (70, 60) and (80, 60) are corners that still count, while x 81 and y 61 are one
    // unit outside.
    b->setPosition(SGPoint(60, 50)); // overlaps a on x 40..70
    struct Case
    {
        SGPoint at;
        const char* hit;
    } cases[] = {
        {{65, 50}, "a"}, {{70, 60}, "a"}, {{30, 40}, "a"}, {{75, 50}, "b"},
        {{80, 60}, "b"}, {{81, 50}, "-"}, {{50, 61}, "-"},
    };
    for (const Case& c : cases) {
        log.clear();
        press(c.at.x, c.at.y);
        release(c.at.x, c.at.y);
        const std::string want = c.hit;
        // The first entry comes from the press, and its first letter is the name of the item hit.
        // An empty log, meaning no hit, is turned into "-" before front() could be called on it.
        EXPECT_EQ(log.empty() ? "-" : log.front().substr(0, 1), want) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(menu->getState(), sg::kSGMenuStateWaiting);
}

TEST_F(MenuTest, DisabledHiddenOrUnderAHiddenAncestorTouchesAreNotClaimed)
{
    struct Case
    {
        const char* what;
        // Called with off = true to apply the obstacle and with off = false to take it away again.
        void (*set)(SGMenu*, sg::SGNode* holder, RecItem* item, bool off);
    } cases[] = {
        {"item disabled", [](SGMenu*, sg::SGNode*, RecItem* i, bool off) { i->setEnabled(!off); }},
        {"item hidden", [](SGMenu*, sg::SGNode*, RecItem* i, bool off) { i->setVisible(!off); }},
        {"menu disabled", [](SGMenu* m, sg::SGNode*, RecItem*, bool off) { m->setEnabled(!off); }},
        {"menu hidden", [](SGMenu* m, sg::SGNode*, RecItem*, bool off) { m->setVisible(!off); }},
        {"ancestor hidden",
         [](SGMenu*, sg::SGNode* h, RecItem*, bool off) { h->setVisible(!off); }},
    };
    sg::SGNode* holder = sg::SGNode::create();
    sg::SGNode* inner = sg::SGNode::create();
    scene->addChild(holder);
    // The menu hangs one level below inner, so hiding holder tests an ancestor that isn't the
    // menu's direct parent.
    holder->addChild(inner);
    a = new RecItem(log, "a", SGPoint(50, 50), SGSize(40, 20));
    SGMenu* menu = SGMenu::createWithItem(a);
    menu->setPosition(SGPointZero);
    inner->addChild(menu);
    for (const Case& c : cases) {
        c.set(menu, holder, a, true);
        log.clear();
        press(50, 50);
        release(50, 50);
        EXPECT_TRUE(log.empty()) << c.what;
        // Undoing the obstacle keeps the cases independent and shows that it alone blocked the
        // touch: the same press and release now log selected, unselected and activate, three
        // entries.
        c.set(menu, holder, a, false);
        press(50, 50);
        release(50, 50);
        EXPECT_EQ(log.size(), 3u) << c.what << " restored";
    }
}

TEST_F(MenuTest, LeavingWhileTrackingUnselectsAndRemovingForgetsTheItem)
{
    SGMenu* menu = twoItemMenu();
    press(50, 50);
    // Leaving the scene in the middle of a touch has to end the tracking itself, because the menu
    // is no longer registered when the release arrives.
    menu->removeFromParent();
    EXPECT_EQ(log, (Log{"a selected", "a unselected"}));
    EXPECT_EQ(menu->getState(), sg::kSGMenuStateWaiting);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    release(50, 50);
    EXPECT_EQ(log.size(), 2u) << "the release never reaches the menu";

    scene->addChild(menu);
    press(150, 50);
    // Removing the tracked item drops the menu's reference to it without calling unselected, so "b
    // selected" stays the last entry even after the release.
    menu->removeChild(b, true);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    release(150, 50);
    EXPECT_EQ(log.back(), "b selected");
}

TEST_F(MenuTest, LinesColumnsAndRowsPlaceTheItems)
{
    auto menuOf = [&](std::vector<SGSize> sizes) {
        SGMenu* menu = SGMenu::create();
        for (const SGSize& s : sizes)
            menu->addChild(new RecItem(log, "i", SGPointZero, s));
        return menu;
    };
    auto positions = [](SGMenu* menu) {
        std::vector<std::pair<float, float>> out;
        for (sg::SGObject* o : *menu->getChildren()) {
            const SGPoint& p = static_cast<sg::SGNode*>(o)->getPosition();
            out.emplace_back(p.x, p.y);
        }
        return out;
    };
    using P = std::vector<std::pair<float, float>>;

    SGMenu* menu = menuOf({SGSize(10, 20), SGSize(10, 30)});
    // With a gap of 5 the block is 20 + 5 + 30 = 55 high and starts at y 27.5. The centres are
    // 27.5 - 10 = 17.5 and 27.5 - 25 - 15 = -12.5.
    menu->alignItemsVertically();
    EXPECT_EQ(positions(menu), (P{{0, 17.5f}, {0, -12.5f}}));
    // Scaling counts in the layout: the first item is now 20 wide, the row is 20 + 10 + 10 = 40,
    // and the centres are -20 + 10 = -10 and 10 + 5 = 15.
    static_cast<sg::SGNode*>(menu->getChildren()->objectAtIndex(0))->setScaleX(2);
    menu->alignItemsHorizontallyWithPadding(10);
    EXPECT_EQ(positions(menu), (P{{-10, 0}, {15, 0}}));

    menu = menuOf({SGSize(40, 20), SGSize(40, 20), SGSize(40, 20)});
    // The counts are items per row, ended by 0. A row of two is spaced 480 / 3 = 160 apart, giving
    // -80 and 80 around the centre. The block is 45 high, but its top lies at 22, not 22.5, so the
    // rows are at 12 and -13.
    menu->alignItemsInColumns(2u, 1u, 0u);
    EXPECT_EQ(positions(menu), (P{{-80, 12}, {80, 12}, {0, -13}}));
    // A count of 0 still takes one item, at the middle of the window.
    menu->alignItemsInColumnsWithArray(sg::SGArray::create(
        sg::SGInteger::create(1), sg::SGInteger::create(0), sg::SGInteger::create(1), nullptr));
    EXPECT_EQ(positions(menu)[1].first, 240);

    // Placing steps 5 between columns and 10 between items.
    menu->alignItemsInRows(2u, 1u, 0u);
    // Here a count fills a column. The first column is 20 + 5 + 20 = 45 high, so it starts at 45 -
    // 160 = -115 and its second item is 30 lower; the single item is at 20 - 160 = -140.
    EXPECT_EQ(positions(menu), (P{{-25, -115}, {-25, -145}, {20, -140}}));

    // An unfinished last row leaves its places counted: the first row ends one item early.
    menu = menuOf({SGSize(40, 20), SGSize(40, 20), SGSize(40, 20)});
    menu->alignItemsInColumns(2u, 2u, 0u);
    EXPECT_EQ(positions(menu), (P{{-80, 0}, {-80, -25}, {80, -25}}));

    // Items beyond the counted places stay where they are.
    menu->alignItemsInRows(1u, 0u);
    // Just the first item has a place, at y 20 - 160 = -140. The other two keep the coordinates of
    // the column layout above, so that call has to come first.
    const P after = positions(menu);
    EXPECT_EQ(after, (P{{0, -140}, {-80, -25}, {80, -25}}));
}
