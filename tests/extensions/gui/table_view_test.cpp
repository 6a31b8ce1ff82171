// The table view: cell positions and the index of an offset, filling reusable cells in both
// orders, recycling while scrolling, insertion and removal, taps on cells, and a table
// that has no data source yet.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "extensions/gui/SGTableView.h"
#include "tests/extensions/gui/gui_test_support.h"

using namespace sg;
using namespace sg::extension;

namespace {

// Feeds SGTableView from a plain list of cell heights and checks what it shows, requests, recycles
// and reports. The fixture passes one Cells object to the table as both data source and delegate,
// so the table's questions and its events land in the same logs. A test scrolls, edits or touches
// the table, then compares those logs and the sorted indices of the shown cells. Tests that care
// only about one action clear the logs first, because the initial reload also writes to them.
class Cells : public SGTableViewDataSource, public SGTableViewDelegate
{
public:
    explicit Cells(std::vector<float> sizes) : sizes(std::move(sizes)) {}
    SGSize tableCellSizeForIndex(SGTableView*, unsigned int idx) override
    {
        // at() throws on an index past the list, so a table that asks for the size of a cell it
        // does not have fails the test instead of reading stray memory.
        return SGSize(50, sizes.at(idx));
    }
    SGTableViewCell* tableCellAtIndex(SGTableView* table, unsigned int idx) override
    {
        requested.push_back(idx);
        // A null result means no recycled cell is waiting, and only then is a new one made. The
        // reused count therefore tells recycled cells from fresh ones.
        SGTableViewCell* cell = table->dequeueCell();
        if (cell)
            ++reused;
        else
            cell = SGTableViewCell::create();
        return cell;
    }
    unsigned int numberOfCellsInTableView(SGTableView*) override { return unsigned(sizes.size()); }

    void scrollViewDidScroll(SGScrollView*) override {}
    void scrollViewDidZoom(SGScrollView*) override {}
    void tableCellTouched(SGTableView*, SGTableViewCell* cell) override
    {
        events.push_back("touched " + std::to_string(cell->getIdx()));
    }
    void tableCellHighlight(SGTableView*, SGTableViewCell* cell) override
    {
        events.push_back("highlight " + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(SGTableView*, SGTableViewCell* cell) override
    {
        events.push_back("unhighlight " + std::to_string(cell->getIdx()));
    }
    void tableCellWillRecycle(SGTableView*, SGTableViewCell* cell) override
    {
        recycled.push_back(cell->getIdx());
    }

    std::vector<float> sizes;
    std::vector<unsigned> requested;
    std::vector<unsigned> recycled;
    std::vector<std::string> events;
    int reused = 0;
};

// The shown cells' indices in the order the table keeps them.
std::vector<unsigned> shown(SGTableView* table)
{
    // Sorting makes the result independent of child order, so tests compare which cells are shown
    // and not how they were added. The cast relies on the container holding nothing but table
    // cells.
    std::vector<unsigned> out;
    for (SGObject* child : *table->getContainer()->getChildren())
        out.push_back(static_cast<SGTableViewCell*>(child)->getIdx());
    std::sort(out.begin(), out.end());
    return out;
}

class TableViewTest : public guitest::TouchTest
{
protected:
    // A 50 x 100 vertical table at the origin.
    SGTableView* table(Cells& cells, SGTableViewVerticalFillOrder order = kSGTableViewFillBottomUp)
    {
        SGTableView* t = SGTableView::create(&cells, SGSize(50, 100));
        t->setDelegate(&cells);
        // The fill order is set before the reload, so the cells requested by that reload are
        // already placed in the wanted order.
        t->setVerticalFillOrder(order);
        t->reloadData();
        scene->addChild(t);
        return t;
    }
};

} // namespace

// The ids go in as 9, 2, 5 and are kept as 2, 5, 9. An index look-up gives the number of smaller
// ids, whether or not the id is present: 3 gives 1, as only 2 is smaller, and 10 gives 3, the end.
TEST(SortingArrayTest, SortedObjectsGoWhereTheirIdsBelong)
{
    SGPoolManager::sharedPoolManager()->push();
    auto* array = new SGArrayForObjectSorting();
    for (unsigned id : {9u, 2u, 5u}) {
        auto* object = new SGSortedObject(id);
        array->insertSortedObject(object);
        object->release();
    }
    struct Case
    {
        unsigned id, index;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{5, 1}, Case{10, 3}}) {
        SGSortedObject key(c.id);
        EXPECT_EQ(array->indexOfSortedObject(&key), c.index) << c.id;
    }
    EXPECT_EQ(array->indexOfSortedObject(nullptr), kSGInvalidIndex);
    EXPECT_EQ(array->objectWithObjectID(5)->getObjectID(), 5u);
    EXPECT_EQ(array->objectWithObjectID(4), nullptr);
    // Changing an id has to move the object too: 9 becomes 1, so the order turns from 2, 5, 9 into
    // 1, 2, 5.
    array->setObjectIDOfSortedObject(1, array->objectWithObjectID(9));
    EXPECT_EQ(static_cast<SGSortedObject*>(array->objectAtIndex(0))->getObjectID(), 1u);
    // A separate object with the same id is enough to remove the stored one, so matching goes by
    // id and not by pointer.
    SGSortedObject gone(5);
    array->removeSortedObject(&gone);
    EXPECT_EQ(array->count(), 2u);
    array->release();
    SGPoolManager::sharedPoolManager()->pop();
}

TEST_F(TableViewTest, OffsetsFindTheCellThatCoversThem)
{
    Cells cells({10, 20, 30});
    SGTableView* t = table(cells);
    EXPECT_EQ(t->getContainer()->getContentSize().height, 60);
    struct Case
    {
        float y;
        unsigned index;
    };
    // The cells cover 0 to 10, 10 to 30 and 30 to 60. Both shared edges, 10 and 30, belong to the
    // middle cell. An offset below the content gives cell 0, while one past its end gives the
    // invalid index.
    const Case cases[] = {{0, 0},  {5, 0},  {10, 1}, {15, 1},  {30, 1},
                          {45, 2}, {60, 2}, {-5, 0}, {61, kSGInvalidIndex}};
    for (const Case& c : cases)
        EXPECT_EQ(t->indexFromOffset(SGPoint(0, c.y)), c.index) << c.y;
}

TEST_F(TableViewTest, BothFillOrdersShowTheTopOfTheContentWithReusableCells)
{
    // Ten cells of 40 in a view of 100: the content is 400 high and its top is shown.
    Cells bottomUp(std::vector<float>(10, 40));
    SGTableView* up = table(bottomUp);
    // The offset is the view height less the content height, 100 - 400 = -300, which shows content
    // from y 300 to 400. Bottom-up, cell 7 spans 280 to 320 and so is still partly visible.
    EXPECT_EQ(up->getContentOffset().y, -300);
    EXPECT_EQ(shown(up), (std::vector<unsigned>{7, 8, 9}));
    EXPECT_EQ(up->offsetFromIndex(0).y, 0) << "bottom-up: cell 0 at the bottom";

    Cells topDown(std::vector<float>(10, 40));
    SGTableView* down = table(topDown, kSGTableViewFillTopDown);
    EXPECT_EQ(down->getContentOffset().y, -300);
    EXPECT_EQ(shown(down), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(down->cellAtIndex(0)->getPosition().y, 360) << "top-down: cell 0 at the top";
    EXPECT_EQ(down->cellAtIndex(3), nullptr);
}

TEST_F(TableViewTest, ScrollingRecyclesAtOneEndAndRequestsAtTheOther)
{
    Cells cells(std::vector<float>(10, 40));
    SGTableView* t = table(cells, kSGTableViewFillTopDown);
    cells.requested.clear();
    cells.recycled.clear();
    cells.reused = 0;
    SGTableViewCell* first = t->cellAtIndex(0);
    // The view now covers content y 260 to 360. Cell 0 at 360 to 400 only touches its edge and
    // goes, while cell 3 at 240 to 280 comes in. Recycling must happen before the request, or
    // there would be no free cell to hand out for cell 3.
    t->setContentOffset(SGPoint(0, -260)); // one cell further down
    EXPECT_EQ(cells.recycled, std::vector<unsigned>{0});
    EXPECT_EQ(cells.requested, std::vector<unsigned>{3});
    EXPECT_EQ(cells.reused, 1) << "the recycled cell is handed out again";
    EXPECT_EQ(t->cellAtIndex(3), first);
    EXPECT_EQ(shown(t), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(t->freeCellCount(), 0u);
}

TEST_F(TableViewTest, RemovingAndInsertingRenumberTheShownCells)
{
    Cells cells(std::vector<float>(6, 10));
    SGTableView* t = table(cells, kSGTableViewFillTopDown);
    ASSERT_EQ(shown(t), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));

    // The data changes before the table is told, because the table reads count and sizes back from
    // the source. All sizes are equal, so dropping the last entry stands for removing index 2.
    cells.sizes.pop_back();
    t->removeCellAtIndex(2);
    EXPECT_EQ(shown(t), (std::vector<unsigned>{0, 1, 2, 3, 4}))
        << "the cells after the removed one move up by one";
    // The index set knows every shown cell: each one is found by its index.
    for (unsigned i : {0u, 1u, 2u, 3u, 4u})
        EXPECT_NE(t->cellAtIndex(i), nullptr) << i;
    EXPECT_EQ(t->cellAtIndex(5), nullptr);
    EXPECT_EQ(t->getContainer()->getContentSize().height, 50);
    EXPECT_EQ(t->cellAtIndex(2)->getPosition().y, t->offsetFromIndex(2).y);

    cells.sizes.push_back(10);
    t->insertCellAtIndex(2);
    EXPECT_EQ(shown(t), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cells.requested.back(), 2u) << "a new cell for the inserted index";
    EXPECT_EQ(t->getContainer()->getContentSize().height, 60);
}

TEST_F(TableViewTest, ATapTouchesTheCellAndADragOnlyHighlightsIt)
{
    Cells cells(std::vector<float>(10, 40));
    table(cells, kSGTableViewFillTopDown);
    tap(25, 90); // cell 0 spans the top 40 points of the view
    EXPECT_EQ(cells.events, (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));
    cells.events.clear();
    // Cell 1 covers y 20 to 60 of the view, so the press highlights it. The moves add up to 30
    // points, which makes it a drag: the highlight goes and no touch is reported.
    press(25, 50);
    move(25, 60);
    move(25, 80);
    release(25, 80);
    EXPECT_EQ(cells.events, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));
}

// A table made before its data source (as a layout makes it) used to call through a null
// data source; it now shows nothing until one is given.
TEST_F(TableViewTest, WithoutADataSourceItShowsNothingUntilGivenOne)
{
    SGTableView* t = SGTableView::create(nullptr, SGSize(50, 100));
    ASSERT_NE(t, nullptr);
    scene->addChild(t);
    t->reloadData();
    t->setContentOffset(SGPoint(0, -10));
    t->updateCellAtIndex(0);
    t->insertCellAtIndex(0);
    EXPECT_EQ(t->getContainer()->getContentSize().height, 0);
    EXPECT_EQ(t->shownCellCount(), 0u);
    tap(25, 50);

    // Three cells of 40 make 120 points in a view of 100, so all three are at least partly visible
    // wherever the table is scrolled.
    Cells cells(std::vector<float>(3, 40));
    t->setDataSource(&cells);
    t->reloadData();
    EXPECT_EQ(shown(t), (std::vector<unsigned>{0, 1, 2}));

    // Switching from a filled source to an empty one must also clear the cells already shown,
    // without asking for cell 0.
    Cells none({});
    t->setDataSource(&none);
    t->reloadData();
    EXPECT_EQ(t->shownCellCount(), 0u);
    EXPECT_TRUE(none.requested.empty());
    EXPECT_EQ(t->getContainer()->getContentSize().height, 0);
}
