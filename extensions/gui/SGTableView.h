#pragma once

// A scroll view showing a list of cells along one axis. A data source gives the number of
// cells, their sizes and, only for the indices in view, the cells themselves; cells that
// scroll out of view wait in a free list for the data source to take them again.
#include <set>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/scene/SGNode.h"
#include "extensions/gui/SGScrollView.h"

namespace sg {
namespace extension {

const unsigned int kSGInvalidIndex = 0xFFFFFFFFu;

class SGSortableObject
{
public:
    virtual ~SGSortableObject() {}
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

// A search key carrying only an id.
class SGSortedObject : public SGObject, public SGSortableObject
{
public:
    explicit SGSortedObject(unsigned int objectID = 0) : m_uObjectID(objectID) {}
    void setObjectID(unsigned int objectID) override { m_uObjectID = objectID; }
    unsigned int getObjectID() override { return m_uObjectID; }

private:
    unsigned int m_uObjectID;
};

// Elements are objects that are also sortable; the sorted operations keep them in
// ascending id order.
class SGArrayForObjectSorting : public SGArray
{
public:
    SGArrayForObjectSorting() = default;
    // Where the object goes (its id's first place, or the count); invalid for null.
    unsigned int indexOfSortedObject(SGSortableObject* object);
    // An equal id goes before the existing one.
    void insertSortedObject(SGSortableObject* object);
    void removeSortedObject(SGSortableObject* object);
    SGSortableObject* objectWithObjectID(unsigned int objectID);
    void setObjectIDOfSortedObject(unsigned int objectID, SGSortableObject* object);
};

class SGTableViewCell : public SGNode, public SGSortableObject
{
public:
    SGTableViewCell() = default;
    static SGTableViewCell* create();
    unsigned int getIdx() { return m_uIdx; }
    void setIdx(unsigned int idx) { m_uIdx = idx; }
    // Marks the cell as free.
    void reset() { m_uIdx = kSGInvalidIndex; }
    void setObjectID(unsigned int idx) override { m_uIdx = idx; }
    unsigned int getObjectID() override { return m_uIdx; }

private:
    unsigned int m_uIdx = kSGInvalidIndex;
};

class SGTableView;

class SGTableViewDataSource
{
public:
    virtual ~SGTableViewDataSource() {}
    virtual SGSize tableCellSizeForIndex(SGTableView* table, unsigned int idx) = 0;
    // Normally a cell from dequeueCell or a new autoreleased one, filled in.
    virtual SGTableViewCell* tableCellAtIndex(SGTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(SGTableView* table) = 0;
};

class SGTableViewDelegate : public SGScrollViewDelegate
{
public:
    virtual void tableCellTouched(SGTableView* table, SGTableViewCell* cell) = 0;
    virtual void tableCellHighlight(SGTableView*, SGTableViewCell*) {}
    virtual void tableCellUnhighlight(SGTableView*, SGTableViewCell*) {}
    virtual void tableCellWillRecycle(SGTableView*, SGTableViewCell*) {}
};

typedef int SGTableViewVerticalFillOrder;
enum : SGTableViewVerticalFillOrder {
    kSGTableViewFillTopDown = 0,
    kSGTableViewFillBottomUp = 1,
};

class SGTableView : public SGScrollView, public SGScrollViewDelegate
{
public:
    SGTableView() = default;
    ~SGTableView() override;

    // The data source may come later; until then the table shows no cells.
    static SGTableView* create(SGTableViewDataSource* dataSource, SGSize size);
    static SGTableView* create(SGTableViewDataSource* dataSource, SGSize size,
                               SGNode* container);
    bool initWithViewSize(SGSize size, SGNode* container = nullptr);

    SGTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(SGTableViewDataSource* source) { m_pDataSource = source; }
    SGTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    void setDelegate(SGTableViewDelegate* delegate) { m_pTableViewDelegate = delegate; }
    // A changed order reloads the shown cells.
    void setVerticalFillOrder(SGTableViewVerticalFillOrder order);
    SGTableViewVerticalFillOrder getVerticalFillOrder() { return m_eVordering; }

    void reloadData();
    SGTableViewCell* cellAtIndex(unsigned int idx);
    void updateCellAtIndex(unsigned int idx);
    // After the data source counts the new cell.
    void insertCellAtIndex(unsigned int idx);
    // After the data source dropped the cell.
    void removeCellAtIndex(unsigned int idx);
    // A free cell (autoreleased) or null.
    SGTableViewCell* dequeueCell();

    // The index whose cell covers this container point; invalid past the end.
    unsigned int indexFromOffset(SGPoint offset);
    SGPoint offsetFromIndex(unsigned int idx);
    unsigned int shownCellCount() { return m_pCellsUsed ? m_pCellsUsed->count() : 0; }
    unsigned int freeCellCount() { return m_pCellsFreed ? m_pCellsFreed->count() : 0; }

    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;
    void sgTouchCancelled(SGTouch* touch, SGEvent* event) override;

    void scrollViewDidScroll(SGScrollView* view) override;
    void scrollViewDidZoom(SGScrollView*) override {}

private:
    unsigned int numberOfCells();
    SGSize cellSize(unsigned int idx);
    void updateCellPositions();
    void updateContentSize();
    SGPoint rawOffsetFromIndex(unsigned int idx);
    int rawIndexFromOffset(SGPoint offset);
    void setIndexForCell(unsigned int idx, SGTableViewCell* cell);
    void addCellIfNecessary(SGTableViewCell* cell);
    void moveCellOutOfSight(SGTableViewCell* cell);

    SGTableViewCell* m_pTouchedCell = nullptr;
    SGTableViewVerticalFillOrder m_eVordering = kSGTableViewFillBottomUp;
    std::set<unsigned int> m_pIndices;
    std::vector<float> m_vCellsPositions;
    SGRef<SGArrayForObjectSorting> m_pCellsUsed;
    SGRef<SGArrayForObjectSorting> m_pCellsFreed;
    SGTableViewDataSource* m_pDataSource = nullptr;
    SGTableViewDelegate* m_pTableViewDelegate = nullptr;
    SGScrollViewDirection m_eOldDirection = -1;
};

} // namespace extension
} // namespace sg
