/*
 * Runs a menu of touchable items: it builds the item list, turns one touch at a time into
 * selecting and activating an item, and lays the items out. A touch moves the state from waiting
 * to tracking; while it lasts, m_pSelectedItem follows the finger and may be null, and its end or
 * cancellation returns the state to waiting. The layout methods measure the children in a first
 * pass and position them in a second, so they have to be called again after items are added or
 * resized.
 */
#include "engine/menus/SGMenu.h"

#include <cstdarg>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGInteger.h"
#include "engine/menus/SGMenuItem.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"

namespace sg {

namespace {

const float kDefaultPadding = 5.0f;

// The boxed counts in order, up to the first empty entry.
std::vector<unsigned int> countsOf(SGArray* boxes)
{
    std::vector<unsigned int> counts;
    if (!boxes)
        return counts;
    for (SGObject* object : *boxes) {
        // The cast gives null for an empty entry and for an object of another type, so both end
        // the list.
        auto* box = dynamic_cast<SGInteger*>(object);
        if (!box)
            break;
        counts.push_back(static_cast<unsigned int>(box->getValue()));
    }
    return counts;
}

// The counts up to a terminating 0, boxed into a new array.
SGArray* boxCounts(unsigned int first, va_list args)
{
    SGArray* boxes = SGArray::create();
    // The caller must end the list with 0, or reading runs past the arguments. A first value of 0
    // gives an empty array without reading further.
    for (unsigned int count = first; count != 0; count = va_arg(args, unsigned int))
        boxes->addObject(SGInteger::create(static_cast<int>(count)));
    return boxes;
}

// Grows an unsigned running maximum by a float size, truncated; NaN leaves it as it was.
void growTo(unsigned int& maximum, float size)
{
    // Comparing as float means 20.7 passes against 20, but truncation stores 20 again.
    if (size > float(maximum))
        maximum = static_cast<unsigned int>(size);
}

// Visits children in list order and stops at the first null entry; a missing list counts as empty.
// The cast is unchecked, so the list must hold nodes.
template <typename Visit> void eachChild(SGArray* children, Visit visit)
{
    if (!children)
        return;
    for (SGObject* object : *children) {
        if (!object)
            break;
        visit(static_cast<SGNode*>(object));
    }
}

} // namespace

SGMenu* SGMenu::create()
{
    return createWithArray(nullptr);
}

// The arguments must end with a null pointer, which stops the loop below. A null first item gives
// an empty menu.
SGMenu* SGMenu::create(SGMenuItem* item, ...)
{
    if (!item)
        return createWithArray(nullptr);
    SGArray* items = SGArray::create();
    va_list args;
    va_start(args, item);
    for (SGMenuItem* next = item; next; next = va_arg(args, SGMenuItem*))
        items->addObject(next);
    va_end(args);
    return createWithArray(items);
}

SGMenu* SGMenu::createWithItem(SGMenuItem* item)
{
    return create(item, nullptr);
}

SGMenu* SGMenu::createWithArray(SGArray* items)
{
    return sgCreate<SGMenu>([&](SGMenu* menu) { return menu->initWithArray(items); });
}

bool SGMenu::init()
{
    return initWithArray(nullptr);
}

bool SGMenu::initWithArray(SGArray* items)
{
    if (!SGLayerRGBA::init())
        return false;
    // registerWithTouchDispatcher passes this priority on, so it is set before touch is switched
    // on.
    setTouchPriority(kSGMenuHandlerPriority);
    setTouchMode(kSGTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    const SGSize& winSize = SGDirector::sharedDirector()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(SGPoint(0.5f, 0.5f));
    setContentSize(winSize);
    // The menu sits at the middle of the window, for example (640, 360) in 1280 x 720. The align
    // methods build on this by placing items around (0, 0).
    setPosition(SGPoint(winSize.width * 0.5f, winSize.height * 0.5f));

    if (items) {
        int z = 0;
        for (SGObject* object : *items) {
            if (!object)
                break;
            // Rising z values keep the items in the order of the list.
            addChild(static_cast<SGNode*>(object), z++);
        }
    }
    m_eState = kSGMenuStateWaiting;
    m_pSelectedItem = nullptr;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void SGMenu::registerWithTouchDispatcher()
{
    if (SGTouchDispatcher* dispatcher = SGDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
}

// Changes the priority held by the dispatcher and leaves the menu's own setting alone, which is
// what a later registerWithTouchDispatcher passes.
void SGMenu::setHandlerPriority(int priority)
{
    if (SGTouchDispatcher* dispatcher = SGDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->setPriority(priority, this);
}

// Removing the selected item during a touch leaves the state at tracking, so the touch handlers
// have to cope with a null selection until the touch ends.
void SGMenu::removeChild(SGNode* child, bool cleanup)
{
    // The selected item is not retained: it must not outlive its place here.
    if (child && child == m_pSelectedItem)
        m_pSelectedItem = nullptr;
    SGNode::removeChild(child, cleanup);
}

void SGMenu::onExit()
{
    // Leaving in the middle of a touch drops the selection without activating it. Without the
    // reset, sgTouchBegan would refuse new touches if the end of this one never arrived.
    if (m_eState == kSGMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kSGMenuStateWaiting;
    }
    SGLayerRGBA::onExit();
}

// Returns the first visible, enabled item in child order that contains the touch, so where items
// overlap the earlier child wins. Children that are not menu items are passed over.
SGMenuItem* SGMenu::itemForTouch(SGTouch* touch)
{
    const SGPoint location = touch->getLocation();
    if (!m_pChildren || m_pChildren->count() == 0)
        return nullptr;
    for (SGObject* object : *m_pChildren) {
        if (!object)
            break;
        auto* item = dynamic_cast<SGMenuItem*>(object);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const SGPoint local = item->convertToNodeSpace(location);
        SGRect r = item->rect();
        // The touch has been converted to the item's own space, where its area starts at (0, 0);
        // the rectangle's position in the menu would shift the test.
        r.origin = SGPointZero;
        if (r.containsPoint(local))
            return item;
    }
    return nullptr;
}

bool SGMenu::sgTouchBegan(SGTouch* touch, SGEvent* event)
{
    (void)event;
    // Requiring the waiting state makes a second finger fail while the first is being tracked.
    if (m_eState != kSGMenuStateWaiting || !m_bVisible || !m_bEnabled)
        return false;
    // The menu's own flag says nothing about a hidden parent, so the whole chain is checked.
    for (SGNode* ancestor = m_pParent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible())
            return false;
    }
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem)
        return false;
    m_eState = kSGMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void SGMenu::sgTouchMoved(SGTouch* touch, SGEvent* event)
{
    (void)event;
    SGMenuItem* item = itemForTouch(touch);
    // Staying on the same item, or staying outside them, changes nothing, so selected() and
    // unselected() run only on a real change.
    if (item == m_pSelectedItem)
        return;
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    m_pSelectedItem = item;
    if (m_pSelectedItem)
        m_pSelectedItem->selected();
}

// Activates the item last under the finger, which need not be the one first touched; a finger
// lifted outside the items activates nothing.
void SGMenu::sgTouchEnded(SGTouch* touch, SGEvent* event)
{
    (void)touch;
    (void)event;
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
        // The state is still tracking while the item's action runs, so a touch that begins during
        // it is refused.
        m_pSelectedItem->activate();
    }
    m_eState = kSGMenuStateWaiting;
}

// Clears the highlight as sgTouchEnded does, but does not activate the item.
void SGMenu::sgTouchCancelled(SGTouch* touch, SGEvent* event)
{
    (void)touch;
    (void)event;
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    m_eState = kSGMenuStateWaiting;
}

void SGMenu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void SGMenu::alignItemsVerticallyWithPadding(float padding)
{
    // Starting at minus one padding cancels the one added after the last item, since n items have
    // n - 1 gaps.
    float height = -padding;
    eachChild(m_pChildren, [&](SGNode* child) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    });
    // Half the height is the top edge, and y moves down from it. Two items 40 high with padding 5
    // total 85, so the centres land at 22.5 and -22.5.
    float y = height / 2.0f;
    eachChild(m_pChildren, [&](SGNode* child) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(SGPoint(0, y - h / 2.0f));
        y -= h + padding;
    });
}

void SGMenu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void SGMenu::alignItemsHorizontallyWithPadding(float padding)
{
    float width = -padding;
    eachChild(m_pChildren, [&](SGNode* child) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    });
    // The left edge of a row centred on 0. Widths 40 and 60 with padding 10 total 110, which puts
    // the centres at -35 and 25.
    float x = width * -0.5f;
    eachChild(m_pChildren, [&](SGNode* child) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(SGPoint(x + w / 2.0f, 0));
        x += w + padding;
    });
}

void SGMenu::alignItemsInColumns(unsigned int columns, ...)
{
    va_list args;
    va_start(args, columns);
    SGArray* rows = boxCounts(columns, args);
    va_end(args);
    alignItemsInColumnsWithArray(rows);
}

// Each entry gives the number of items in one row, from the top down. Children beyond the last row
// are neither measured nor moved.
void SGMenu::alignItemsInColumnsWithArray(SGArray* rows)
{
    const std::vector<unsigned int> counts = countsOf(rows);

    // Offsets the gap of 5 that follows the last row: two rows 30 high give -5 + 35 + 35 = 65.
    int height = -5;
    unsigned int row = 0;
    unsigned int rowHeight = 0;
    unsigned int occupied = 0;
    eachChild(m_pChildren, [&](SGNode* child) {
        if (row >= counts.size())
            return;
        growTo(rowHeight, child->getContentSize().height);
        ++occupied;
        // Being at least the count, not equal to it, lets a row with a count of 0 close after one
        // item instead of running on forever.
        if (occupied >= counts[row]) {
            height += static_cast<int>(rowHeight + 5);
            ++row;
            occupied = 0;
            rowHeight = 0;
        }
    });

    // The places taken in an unfinished last row still count in the first row here.
    const SGSize winSize = SGDirector::sharedDirector()->getWinSize();
    float y = float(height / 2);
    row = 0;
    rowHeight = 0;
    unsigned int columns = 0;
    float w = 0.0f;
    float x = 0.0f;
    eachChild(m_pChildren, [&](SGNode* child) {
        // Zero marks the start of a row; the count and spacing are fetched once and kept until the
        // row is full.
        if (columns == 0) {
            if (row >= counts.size())
                return;
            columns = counts[row];
            // Dividing by one more than the count leaves equal margins at both ends. In a window
            // 480 wide, two items get a step of 160 and land at -80 and 80, and a single item
            // lands at 0.
            w = winSize.width / float(columns + 1);
            x = w;
        }
        growTo(rowHeight, child->getContentSize().height);
        // Here y is the top of the row, so items of different heights line up along their upper
        // edges.
        child->setPosition(
            SGPoint(x - winSize.width / 2.0f, y - child->getContentSize().height / 2.0f));
        x += w;
        ++occupied;
        if (occupied >= columns) {
            y -= float(rowHeight + 5);
            ++row;
            columns = 0;
            occupied = 0;
            rowHeight = 0;
        }
    });
}

void SGMenu::alignItemsInRows(unsigned int rows, ...)
{
    va_list args;
    va_start(args, rows);
    SGArray* columns = boxCounts(rows, args);
    va_end(args);
    alignItemsInRowsWithArray(columns);
}

// Each entry gives the number of items in one column, from left to right, and children fill a
// column before moving to the next. The first pass records the size of each completed column for
// the second to place by.
void SGMenu::alignItemsInRowsWithArray(SGArray* columns)
{
    const std::vector<unsigned int> counts = countsOf(columns);
    std::vector<unsigned int> columnWidths;
    std::vector<unsigned int> columnHeights;

    int width = -10;
    int columnHeight = -5;
    unsigned int column = 0;
    unsigned int columnWidth = 0;
    unsigned int occupied = 0;
    eachChild(m_pChildren, [&](SGNode* child) {
        if (column >= counts.size())
            return;
        growTo(columnWidth, child->getContentSize().width);
        // The sum is truncated to a whole number after each item, so fractions of a height do not
        // build up.
        columnHeight =
            static_cast<int>(float(columnHeight) + child->getContentSize().height + 5.0f);
        ++occupied;
        if (occupied >= counts[column]) {
            // Recorded only when the column is full; an unfinished last column has no entry, and
            // its items keep their old positions.
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(static_cast<unsigned int>(columnHeight));
            width += static_cast<int>(columnWidth + 10);
            columnWidth = 0;
            ++column;
            columnHeight = -5;
            occupied = 0;
        }
    });

    // Placing steps 5 between columns and 10 between items, the other way round from the
    // measuring above.
    const SGSize winSize = SGDirector::sharedDirector()->getWinSize();
    float x = float(-(width / 2));
    float y = 0.0f;
    column = 0;
    unsigned int rows = 0;
    columnWidth = 0;
    eachChild(m_pChildren, [&](SGNode* child) {
        if (rows == 0) {
            // Only measured columns have a width and a height to place by.
            if (column >= counts.size() || column >= columnWidths.size())
                return;
            rows = counts[column];
            y = float(columnHeights[column]);
        }
        growTo(columnWidth, child->getContentSize().width);
        // Centres the item on the widest one in its column. A single column 40 wide starts at x =
        // -20, so its items sit at x = 0.
        child->setPosition(SGPoint(x + float(columnWidths[column] / 2), y - winSize.height / 2.0f));
        y -= child->getContentSize().height + 10.0f;
        ++occupied;
        if (occupied >= rows) {
            x += float(columnWidth + 5);
            columnWidth = 0;
            ++column;
            rows = 0;
            occupied = 0;
        }
    });
}

} // namespace sg
