/*
 * Shows a long list with few cell nodes by creating cells only for the indices in view and
 * recycling the rest. Each scroll callback turns the view's edges into a first and last index,
 * moves cells outside that range to the free list, then asks the data source for the missing ones.
 * Cell start positions are cached, so the position table must be rebuilt before the content size,
 * and both before cells are placed. The array of used cells and the set of shown indices describe
 * the same cells and have to change together. Touch handling keeps one candidate cell, which is
 * dropped when the touch becomes a drag or the cell is recycled.
 */
#include "extensions/gui/SGTableView.h"

#include <algorithm>

#include "engine/base/SGLog.h"
#include "engine/scene/SGTouch.h"

namespace sg {
namespace extension {

namespace {

// SGObject and SGSortableObject are unrelated bases, so crossing from one to the other needs a
// dynamic_cast; the result is null when the object is not both.
SGObject* asObject(SGSortableObject* object)
{
    return dynamic_cast<SGObject*>(object);
}

SGSortableObject* asSortable(SGObject* object)
{
    return dynamic_cast<SGSortableObject*>(object);
}

} // namespace

// Walks the array until it meets the id or the gap it belongs in. With ids 2, 5, 9, a search for 5
// gives 1, a search for 7 gives 2 because 5 <= 7 < 9, and a search for 12 gives the count, 3. The
// result alone therefore does not prove that the id is present.
unsigned int SGArrayForObjectSorting::indexOfSortedObject(SGSortableObject* object)
{
    if (!object)
        return kSGInvalidIndex;
    const unsigned int id = object->getObjectID();
    unsigned int previous = 0;
    for (unsigned int i = 0; i < count(); ++i) {
        const unsigned int current = asSortable(objectAtIndex(i))->getObjectID();
        if (current == id || (previous <= id && id < current))
            return i;
        previous = current;
    }
    return count();
}

void SGArrayForObjectSorting::insertSortedObject(SGSortableObject* object)
{
    SGObject* element = asObject(object);
    if (!element)
        return;
    insertObject(element, indexOfSortedObject(object));
}

void SGArrayForObjectSorting::removeSortedObject(SGSortableObject* object)
{
    if (count() == 0 || !object)
        return;
    const unsigned int idx = indexOfSortedObject(object);
    // The index may be just an insertion place, so the id is compared before removal. The match is
    // by id, not by pointer.
    if (idx < count() && asSortable(objectAtIndex(idx))->getObjectID() == object->getObjectID())
        removeObjectAtIndex(idx, true);
}

SGSortableObject* SGArrayForObjectSorting::objectWithObjectID(unsigned int objectID)
{
    if (count() == 0)
        return nullptr;
    // A temporary key on the stack lets the lookup share the ordinary search; it is never stored
    // in the array.
    SGSortedObject key(objectID);
    const unsigned int idx = indexOfSortedObject(&key);
    if (idx < count()) {
        SGSortableObject* found = asSortable(objectAtIndex(idx));
        if (found->getObjectID() == objectID)
            return found;
    }
    return nullptr;
}

void SGArrayForObjectSorting::setObjectIDOfSortedObject(unsigned int objectID,
                                                        SGSortableObject* object)
{
    const unsigned int idx = indexOfSortedObject(object);
    // Also covers a null object, whose invalid index is larger than any real count.
    if (idx >= count())
        return;
    SGSortableObject* found = asSortable(objectAtIndex(idx));
    if (found->getObjectID() != object->getObjectID())
        return;
    // Holds a reference across the removal, since the array may have owned the last one. The
    // element is taken out before its id changes and reinserted after, which keeps the order
    // ascending.
    SGRef<SGObject> element(objectAtIndex(idx));
    removeObjectAtIndex(idx, true);
    found->setObjectID(objectID);
    insertSortedObject(found);
}

SGTableViewCell* SGTableViewCell::create()
{
    return sgCreate<SGTableViewCell>();
}

SGTableView::~SGTableView() = default;

SGTableView* SGTableView::create(SGTableViewDataSource* dataSource, SGSize size)
{
    return create(dataSource, size, nullptr);
}

SGTableView* SGTableView::create(SGTableViewDataSource* dataSource, SGSize size,
                                 SGNode* container)
{
    SGTableView* table =
        sgCreate<SGTableView>([&](SGTableView* t) { return t->initWithViewSize(size, container); });
    if (!table)
        return nullptr;
    table->setDataSource(dataSource);
    // Positions come first because the content size is read from the last entry of the position
    // table.
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

bool SGTableView::initWithViewSize(SGSize size, SGNode* container)
{
    if (!SGScrollView::initWithViewSize(size, container))
        return false;
    m_pCellsUsed.adopt(new SGArrayForObjectSorting());
    m_pCellsFreed.adopt(new SGArrayForObjectSorting());
    m_pIndices.clear();
    m_eVordering = kSGTableViewFillBottomUp;
    setDirection(kSGScrollViewDirectionVertical);
    // The qualified call is needed because the table's own setDelegate hides the base one and
    // takes a different delegate. The base reports scrolling to the table, which passes it on to
    // the user's delegate.
    SGScrollView::setDelegate(this);
    return true;
}

unsigned int SGTableView::numberOfCells()
{
    // Without a data source there is nothing to show.
    return m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
}

SGSize SGTableView::cellSize(unsigned int idx)
{
    return m_pDataSource ? m_pDataSource->tableCellSizeForIndex(this, idx) : SGSize(0, 0);
}

void SGTableView::setVerticalFillOrder(SGTableViewVerticalFillOrder order)
{
    if (m_eVordering == order)
        return;
    m_eVordering = order;
    // With no cell shown, storing the order is enough: the cached positions do not depend on it,
    // as the flip happens when an offset is converted.
    if (m_pCellsUsed && m_pCellsUsed->count() > 0)
        reloadData();
}

void SGTableView::reloadData()
{
    // Matches no real direction, so updateContentSize below puts the content back at its starting
    // offset.
    m_eOldDirection = -1;
    for (SGObject* object : *m_pCellsUsed) {
        auto* cell = static_cast<SGTableViewCell*>(object);
        // Called before the reset, while the cell still knows its index.
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_pCellsFreed->addObject(cell);
        cell->reset();
        if (cell->getParent() == getContainer())
            getContainer()->removeChild(cell, true);
    }
    m_pIndices.clear();
    m_pCellsUsed.adopt(new SGArrayForObjectSorting());
    m_pTouchedCell = nullptr;
    updateCellPositions();
    updateContentSize();
    // Called directly so that cells are filled in even if the offset did not change.
    if (numberOfCells() > 0)
        scrollViewDidScroll(this);
}

SGTableViewCell* SGTableView::cellAtIndex(unsigned int idx)
{
    // The set answers quickly for indices that are not shown, which spares the linear search
    // through the array.
    if (m_pIndices.count(idx) == 0)
        return nullptr;
    return dynamic_cast<SGTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx));
}

void SGTableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == kSGInvalidIndex || !m_pDataSource)
        return;
    const unsigned int n = numberOfCells();
    if (n == 0 || idx > n - 1)
        return;
    // The old cell goes to the free list before the data source is asked, so dequeueCell can hand
    // that same node back for this index.
    if (SGTableViewCell* shown = cellAtIndex(idx))
        moveCellOutOfSight(shown);
    SGTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
    if (!cell)
        return;
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void SGTableView::insertCellAtIndex(unsigned int idx)
{
    if (idx == kSGInvalidIndex || !m_pDataSource)
        return;
    const unsigned int n = numberOfCells();
    if (n == 0 || idx > n - 1)
        return;
    if (auto* shown = dynamic_cast<SGTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx))) {
        // Only shown cells from this place on need a new number. With 3, 4, 5 shown and an
        // insertion at 4, cell 5 becomes 6 and cell 4 becomes 5, leaving 4 free for the new cell.
        const unsigned int from = m_pCellsUsed->indexOfSortedObject(shown);
        // Renumbered from the end, so no two shown cells ever carry the same index.
        for (unsigned int i = m_pCellsUsed->count(); i > from; --i) {
            auto* cell = static_cast<SGTableViewCell*>(m_pCellsUsed->objectAtIndex(i - 1));
            m_pIndices.erase(cell->getIdx());
            setIndexForCell(cell->getIdx() + 1, cell);
            m_pIndices.insert(cell->getIdx());
        }
    }
    SGTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
    if (cell) {
        setIndexForCell(idx, cell);
        addCellIfNecessary(cell);
    }
    updateCellPositions();
    updateContentSize();
}

void SGTableView::removeCellAtIndex(unsigned int idx)
{
    if (idx == kSGInvalidIndex)
        return;
    const unsigned int n = numberOfCells();
    if (n == 0 || idx > n - 1)
        return;
    SGTableViewCell* cell = cellAtIndex(idx);
    if (!cell)
        return;
    // Taken before the cell leaves the array; afterwards the same place holds the next later cell,
    // where renumbering starts.
    const unsigned int from = m_pCellsUsed->indexOfSortedObject(cell);
    moveCellOutOfSight(cell);
    // The positions and the container height must be current before the loop, because
    // setIndexForCell places each later cell from them.
    updateCellPositions();
    updateContentSize();
    // Renumbered from the front, so the index set never drops an index still shown.
    for (unsigned int i = from; i < m_pCellsUsed->count(); ++i) {
        auto* later = static_cast<SGTableViewCell*>(m_pCellsUsed->objectAtIndex(i));
        m_pIndices.erase(later->getIdx());
        setIndexForCell(later->getIdx() - 1, later);
        m_pIndices.insert(later->getIdx());
    }
}

SGTableViewCell* SGTableView::dequeueCell()
{
    if (!m_pCellsFreed || m_pCellsFreed->count() == 0)
        return nullptr;
    auto* cell = static_cast<SGTableViewCell*>(m_pCellsFreed->objectAtIndex(0));
    // The array's reference may be the last, so the cell is retained across the removal and the
    // extra reference is then left to the autorelease pool.
    cell->retain();
    m_pCellsFreed->removeObjectAtIndex(0, true);
    cell->autorelease();
    return cell;
}

// Stores each cell's start plus one closing entry for the total, so cell i spans entries i and i +
// 1. Heights 40, 60 and 50 give 0, 40, 100, 150; no cells give a single 0.
void SGTableView::updateCellPositions()
{
    const unsigned int n = numberOfCells();
    m_vCellsPositions.assign(size_t(n) + 1, 0.0f);
    float total = 0;
    for (unsigned int i = 0; i < n; ++i) {
        m_vCellsPositions[i] = total;
        const SGSize size = cellSize(i);
        total += getDirection() == kSGScrollViewDirectionHorizontal ? size.width : size.height;
    }
    m_vCellsPositions[n] = total;
}

void SGTableView::updateContentSize()
{
    SGSize size(0, 0);
    const unsigned int n = numberOfCells();
    if (n > 0) {
        const float total = m_vCellsPositions.back();
        if (getDirection() == kSGScrollViewDirectionHorizontal)
            size = SGSize(total, getViewSize().height);
        else
            size = SGSize(getViewSize().width, total);
    }
    setContentSize(size);
    // The offset is reset only when the direction differs from the last one applied, so inserting
    // or removing a cell does not send the user back to the start.
    if (m_eOldDirection != getDirection()) {
        if (getDirection() == kSGScrollViewDirectionHorizontal)
            setContentOffset(SGPoint(0, 0));
        else
            setContentOffset(SGPoint(0, minContainerOffset().y));
        m_eOldDirection = getDirection();
    }
}

SGPoint SGTableView::rawOffsetFromIndex(unsigned int idx)
{
    const float position = idx < m_vCellsPositions.size() ? m_vCellsPositions[idx] : 0;
    if (getDirection() == kSGScrollViewDirectionHorizontal)
        return SGPoint(position, 0);
    return SGPoint(0, position);
}

SGPoint SGTableView::offsetFromIndex(unsigned int idx)
{
    SGPoint offset = rawOffsetFromIndex(idx);
    // Positions count from the first cell, while y grows upwards, so top-down order mirrors them
    // and subtracts the cell's height to reach its lower edge. In a container 150 high, a first
    // cell of height 40 lands at 150 - 0 - 40 = 110.
    if (m_eVordering == kSGTableViewFillTopDown)
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize(idx).height;
    return offset;
}

// Binary search over the cached spans. With positions 0, 40, 100, 150, a search for 70 probes the
// middle cell, 40 to 100, and returns 1. Both ends of a span count as inside, so a point on a
// shared edge goes to whichever cell is probed first.
int SGTableView::rawIndexFromOffset(SGPoint offset)
{
    const float search = getDirection() == kSGScrollViewDirectionHorizontal ? offset.x : offset.y;
    const int n = int(numberOfCells());
    int low = 0;
    int high = n - 1;
    while (high >= low) {
        const int middle = low + (high - low) / 2;
        const float start = m_vCellsPositions[size_t(middle)];
        const float end = m_vCellsPositions[size_t(middle) + 1];
        if (search >= start && search <= end)
            return middle;
        if (search < start)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // Before the first cell, low never leaves 0 and the answer is clamped to 0; past the last cell
    // it is -1. An empty list also gives 0, which indexFromOffset rejects.
    return low <= 0 ? 0 : -1;
}

unsigned int SGTableView::indexFromOffset(SGPoint offset)
{
    const unsigned int n = numberOfCells();
    // A size mismatch means the data source's count changed after the positions were built, so
    // searching could read outside the table.
    if (m_vCellsPositions.size() != size_t(n) + 1)
        return kSGInvalidIndex;
    if (m_eVordering == kSGTableViewFillTopDown)
        offset.y = getContainer()->getContentSize().height - offset.y;
    int index = rawIndexFromOffset(offset);
    if (index == -1)
        return kSGInvalidIndex;
    index = std::max(0, index);
    if (n == 0 || unsigned(index) > n - 1)
        return kSGInvalidIndex;
    return unsigned(index);
}

// Changes only the cell itself. The caller keeps the used array and index set in step, and must
// set the index before a sorted insert.
void SGTableView::setIndexForCell(unsigned int idx, SGTableViewCell* cell)
{
    // Makes the position mean the lower left corner, which is what offsetFromIndex returns.
    cell->setAnchorPoint(SGPoint(0, 0));
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
}

void SGTableView::addCellIfNecessary(SGTableViewCell* cell)
{
    if (cell->getParent() != getContainer())
        getContainer()->addChild(cell);
    m_pCellsUsed->insertSortedObject(cell);
    m_pIndices.insert(cell->getIdx());
}

void SGTableView::moveCellOutOfSight(SGTableViewCell* cell)
{
    if (m_pTableViewDelegate)
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    if (m_pTouchedCell == cell)
        m_pTouchedCell = nullptr;
    // Added to the free list first, so the cell stays referenced when the used array lets it go.
    m_pCellsFreed->addObject(cell);
    m_pCellsUsed->removeSortedObject(cell);
    m_pIndices.erase(cell->getIdx());
    // Must follow the two removals above, since both find the cell by the index that this wipes.
    cell->reset();
    if (cell->getParent() == getContainer())
        getContainer()->removeChild(cell, true);
}

void SGTableView::scrollViewDidScroll(SGScrollView*)
{
    const unsigned int n = numberOfCells();
    if (n == 0 || m_vCellsPositions.size() != size_t(n) + 1)
        return;
    if (m_pTableViewDelegate)
        m_pTableViewDelegate->scrollViewDidScroll(this);

    // The container is shifted opposite to the view, so the negated offset is the view's lower
    // left corner.
    SGPoint offset = getContentOffset() * -1;
    const unsigned int maxIdx = n - 1;
    const float scaleX = getContainer()->getScaleX();
    const float scaleY = getContainer()->getScaleY();
    const SGSize view = getViewSize();

    // In top-down order the lowest index is at the top edge, so the search starts there and comes
    // back down for the last index. With cells of 40, 60 and 50, a view 60 high, scale 1 and
    // offset -90, the edges 150 and 90 mirror to 0 and 60, giving indices 0 to 1.
    if (m_eVordering == kSGTableViewFillTopDown)
        offset.y += view.height / scaleY;
    unsigned int startIdx = indexFromOffset(offset);
    // Past the last cell, as when the content is pulled beyond its end, the range falls back to
    // the final index.
    if (startIdx == kSGInvalidIndex)
        startIdx = n - 1;

    if (m_eVordering == kSGTableViewFillTopDown)
        offset.y -= view.height / scaleY;
    else
        offset.y += view.height / scaleY;
    offset.x += view.width / scaleX;
    unsigned int endIdx = indexFromOffset(offset);
    if (endIdx == kSGInvalidIndex)
        endIdx = n - 1;

    // The used array is sorted, so cells that left the view gather at its two ends and each loop
    // can stop at the first one to keep. Recycling before filling lets the data source reuse these
    // cells at once.
    while (m_pCellsUsed->count() > 0) {
        auto* cell = static_cast<SGTableViewCell*>(m_pCellsUsed->objectAtIndex(0));
        if (cell->getIdx() >= startIdx)
            break;
        moveCellOutOfSight(cell);
    }
    while (m_pCellsUsed->count() > 0) {
        auto* cell = static_cast<SGTableViewCell*>(m_pCellsUsed->lastObject());
        const unsigned int idx = cell->getIdx();
        if (!(idx <= maxIdx && idx > endIdx))
            break;
        moveCellOutOfSight(cell);
    }
    for (unsigned int i = startIdx; i <= endIdx && i != kSGInvalidIndex; ++i) {
        // Cells already shown are left alone, so a small scroll asks the data source only for
        // newly exposed indices.
        if (m_pIndices.count(i) == 0)
            updateCellAtIndex(i);
    }
}

bool SGTableView::sgTouchBegan(SGTouch* touch, SGEvent* event)
{
    if (!isVisible())
        return false;
    const bool touchResult = SGScrollView::sgTouchBegan(touch, event);
    // Read after the base handler has run. A single touch picks a cell to highlight; a further
    // touch means a gesture, so the highlight is withdrawn.
    if (m_pTouches->count() == 1) {
        const SGPoint point = getContainer()->convertTouchToNodeSpace(touch);
        const unsigned int index = indexFromOffset(point);
        m_pTouchedCell = index == kSGInvalidIndex ? nullptr : cellAtIndex(index);
        if (m_pTouchedCell && m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
    } else if (m_pTouchedCell) {
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
    return touchResult;
}

void SGTableView::sgTouchMoved(SGTouch* touch, SGEvent* event)
{
    SGScrollView::sgTouchMoved(touch, event);
    // Once the touch counts as a drag, the cell is forgotten and lifting the finger no longer
    // reports a tap.
    if (m_pTouchedCell && isTouchMoved()) {
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
}

void SGTableView::sgTouchEnded(SGTouch* touch, SGEvent* event)
{
    if (!isVisible())
        return;
    if (m_pTouchedCell) {
        SGRect box = boundingBox();
        // The bounding box is in the parent's space and the touch location in world space, so the
        // origin is converted before they are compared.
        if (getParent())
            box.origin = getParent()->convertToWorldSpace(box.origin);
        if (box.containsPoint(touch->getLocation()) && m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
            m_pTableViewDelegate->tableCellTouched(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    SGScrollView::sgTouchEnded(touch, event);
}

void SGTableView::sgTouchCancelled(SGTouch* touch, SGEvent* event)
{
    SGScrollView::sgTouchCancelled(touch, event);
    // A cancelled touch removes the highlight without reporting a tap.
    if (m_pTouchedCell) {
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
}

} // namespace extension
} // namespace sg
