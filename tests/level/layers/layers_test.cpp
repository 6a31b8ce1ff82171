// Level layers and batches: the node tree built from layer entries, default names, the
// depth-first queries, the batch's refusals, and the removals that wait for the main layer's
// draw.
#include <string>

#include <gtest/gtest.h>

#include "engine/layers/SGLayer.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/nodes/LVLayer.h"
#include "level/nodes/LVNode.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVSprite.h"
#include "support/level_document_support.h"

using leveldoc::Dict;
using leveldoc::array;
using leveldoc::batchEntry;
using leveldoc::layerEntry;
using leveldoc::pathEntry;
using leveldoc::spriteEntry;

namespace {

// Joins the unique names in array order, each followed by a space, so one string compare checks
// both membership and order: sprites a and c give "a c ". An empty array gives an empty string,
// and an object of another type adds nothing.
std::string names(sg::SGArray* nodes)
{
    std::string out;
    for (sg::SGObject* object : *nodes) {
        if (auto* sprite = dynamic_cast<LVSprite*>(object)) {
            out += sprite->uniqueName() + " ";
        } else if (auto* layer = dynamic_cast<LVLayer*>(object)) {
            out += layer->uniqueName() + " ";
        } else if (auto* batch = dynamic_cast<LVBatch*>(object)) {
            out += batch->uniqueName() + " ";
        }
    }
    return out;
}

// Returns the number behind a default name, such as 12 for "UntitledLayer_12" after
// "UntitledLayer_". The prefix check cannot be an ASSERT in a function that returns a value, so a
// wrong prefix is reported and the conversion still runs; std::stoi throws when no digits follow.
int numberAfter(const std::string& name, const std::string& prefix)
{
    EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
    return std::stoi(name.substr(prefix.size()));
}

class LayerTest : public leveldoc::LevelDocumentTest
{
protected:
    // main: a(7) | batch "tiles": c(7), d | layer "inner": e(7), path | layer "deep": f(7)
    LVLayer* buildTree()
    {
        // Built from the inside out, because each entry has to be complete before it goes into its
        // parent's array.
        Dict deep = layerEntry("deep", array({spriteEntry("f", sheet, 7)}));
        // The same tag as "inner", one level further down, so a tag query that went below the
        // direct children would return both layers.
        deep.set("Tag", 3);
        Dict inner = layerEntry("inner", array({spriteEntry("e", sheet, 7),
                                                pathEntry("route", {{0, 0}, {10, 0}}), deep}));
        inner.set("Tag", 3);
        // "d" gets no tag 7, which makes the tag query's answer differ from the list of all
        // sprites.
        Dict tiles = batchEntry("tiles", sheet, array({spriteEntry("c", sheet, 7), spriteEntry("d", sheet)}));
        Dict main = layerEntry("main", array({spriteEntry("a", sheet, 7), tiles, inner}));
        // Built straight from the entry with no LevelLoader involved, so the nodes of this tree
        // have no parent loader.
        LVLayer* layer = LVLayer::layerWithDictionary(main);
        EXPECT_NE(layer, nullptr);
        return layer;
    }
};

TEST_F(LayerTest, UnnamedLayersAndBatchesCountEachOnTheirOwn)
{
    LVLayer* first = LVLayer::layerWithDictionary(layerEntry("", sg::SGArray::create()));
    LVLayer* second = LVLayer::layerWithDictionary(layerEntry("", sg::SGArray::create()));
    // The start of the count is read, not assumed, since layers made earlier in the same process
    // may have used up numbers. Only the steps from n are checked.
    const int n = numberAfter(first->uniqueName(), "UntitledLayer_");
    EXPECT_EQ(numberAfter(second->uniqueName(), "UntitledLayer_"), n + 1);

    Dict unnamed = batchEntry("", sheet, sg::SGArray::create());
    unnamed.set("SheetName", "");
    // The message is printed while the batch is being built, so the capture has to surround the
    // creation.
    testing::internal::CaptureStdout();
    LVBatch* a = LVBatch::batchWithDictionary(unnamed, nullptr);
    LVBatch* b = LVBatch::batchWithDictionary(unnamed, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(printed.find("ERROR - CREATING LVBatch WITH NO SHEET NAME"), std::string::npos);
    // Batches use the layers' prefix but a count of their own, so a layer and a batch can end up
    // with the same default name.
    const int m = numberAfter(a->uniqueName(), "UntitledLayer_");
    EXPECT_EQ(numberAfter(b->uniqueName(), "UntitledLayer_"), m + 1);
    // A third layer continues the layers' count, untouched by the batches.
    LVLayer* third = LVLayer::layerWithDictionary(layerEntry("", sg::SGArray::create()));
    EXPECT_EQ(numberAfter(third->uniqueName(), "UntitledLayer_"), n + 2);

    Dict sheetNamed = batchEntry("", sheet, sg::SGArray::create());
    // With no name of its own but a sheet name, the batch takes the sheet's name and no number.
    sheetNamed.set("SheetName", "tiles");
    EXPECT_EQ(LVBatch::batchWithDictionary(sheetNamed, nullptr)->uniqueName(), "tiles");

    const int node = numberAfter(LVNode::nodeWithDictionary(Dict())->uniqueName(), "UntitledNode_");
    EXPECT_EQ(numberAfter(LVNode::nodeWithDictionary(Dict())->uniqueName(), "UntitledNode_"),
              node + 1);
}

// Sprites and beziers are looked for at every depth, while layers and batches are looked for among
// the direct children only. The expected order follows the entries: a, then the batch's c and d,
// then e from "inner" and f from "deep".
TEST_F(LayerTest, QueriesWalkDepthFirstInChildOrder)
{
    LVLayer* main = buildTree();
    EXPECT_EQ(names(main->allSprites()), "a c d e f ");
    EXPECT_EQ(names(main->spritesWithTag(7)), "a c e f ");
    ASSERT_NE(main->spriteWithUniqueName("f"), nullptr) << "found at any depth";
    EXPECT_NE(main->spriteWithUniqueName("d"), nullptr) << "found inside a batch";
    EXPECT_EQ(main->spriteWithUniqueName("zz"), nullptr);
    EXPECT_EQ(names(main->allLayers()), "inner ") << "direct children only";
    EXPECT_EQ(main->layerWithUniqueName("deep"), nullptr);
    EXPECT_NE(main->layerWithUniqueName("inner"), nullptr);
    // "deep" carries tag 3 as well and is left out because it is not a direct child.
    EXPECT_EQ(names(main->layersWithTag(3)), "inner ");
    EXPECT_EQ(names(main->allBatches()), "tiles ");
    EXPECT_NE(main->batchWithUniqueName("tiles"), nullptr);
    EXPECT_NE(main->bezierWithUniqueName("route"), nullptr) << "found in a nested layer";
    EXPECT_EQ(main->allBeziers()->count(), 1u);
    // Looking up a layer does not give it a loader; the tree was built without one.
    EXPECT_EQ(main->layerWithUniqueName("inner")->parentLoader(), nullptr);
}

TEST_F(LayerTest, ABatchInANestedLayerHasNoLoader)
{
    LVLayer* main = buildTree();
    LVBatch* batch = main->batchWithUniqueName("tiles");
    ASSERT_NE(batch, nullptr);
    // A batch whose layer has no loader answers null here, so callers have to check before using
    // the result.
    EXPECT_EQ(batch->parentLoader(), nullptr);
    EXPECT_EQ(batch->userInfoClassName(), "No Class");
    EXPECT_EQ(main->userInfoClassName(), "No Class");
}

TEST_F(LayerTest, ABatchRefusesChildrenThatAreNotSprites)
{
    // The three refused entries stand between two sprites, so the final "one two " also shows that
    // building goes on after each refusal and keeps the order.
    Dict batch = batchEntry("tiles", sheet,
                            array({spriteEntry("one", sheet), layerEntry("x", sg::SGArray::create()),
                                   batchEntry("y", sheet, sg::SGArray::create()),
                                   pathEntry("z", {{0, 0}, {1, 1}}), spriteEntry("two", sheet)}));
    testing::internal::CaptureStdout();
    LVBatch* built = LVBatch::batchWithDictionary(batch, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(built, nullptr);
    // Each refused type is named in a line of its own, so all three lines are looked for.
    for (const char* type : {"LVLayer", "LVBatch", "LVBezier"}) {
        EXPECT_NE(printed.find(std::string("ERROR: Batch nodes should not have ") + type +
                               " as children."),
                  std::string::npos)
            << type;
    }
    EXPECT_EQ(names(built->allSprites()), "one two ");
}

TEST_F(LayerTest, ABatchWithoutImageIsNotBuilt)
{
    // The image name is missing while the batch still has a sprite. The layer itself is built, and
    // "c" is dropped with its batch, not moved up into the layer.
    Dict main = layerEntry("main", array({batchEntry("tiles", "", array({spriteEntry("c", sheet)}))}));
    LVLayer* layer = LVLayer::layerWithDictionary(main);
    EXPECT_EQ(layer->allBatches()->count(), 0u);
    EXPECT_EQ(layer->allSprites()->count(), 0u);
}

// A marked node stays in the tree until a visible main layer is drawn. The steps add one condition
// at a time: first a layer that is not main, then a hidden main layer, then a visible one.
TEST_F(LayerTest, MarkedNodesGoAtTheMainLayersDraw)
{
    LVLayer* main = buildTree();
    sg::SGLayer* holder = sg::SGLayer::create();
    holder->addChild(main);
    LVSprite* a = main->spriteWithUniqueName("a");
    // Marking only records the node; its sprite can still be found by name until the removal takes
    // place.
    LVSettings::sharedInstance()->markNodeForRemoval(a);

    main->visit();
    EXPECT_NE(main->spriteWithUniqueName("a"), nullptr) << "not a main layer: nothing happens";

    main->setMainLayer(true);
    main->setVisible(false);
    holder->visit();
    EXPECT_NE(main->spriteWithUniqueName("a"), nullptr) << "a hidden main layer does not draw";

    main->setVisible(true);
    holder->visit();
    EXPECT_EQ(main->spriteWithUniqueName("a"), nullptr);
    // The marks are used up by the removal, so a later draw finds nothing left to remove.
    EXPECT_EQ(LVSettings::sharedInstance()->markedNodeCount(), 0u);
}

// The main layer answers removeSelf() with a log line and stays under its parent. A nested layer,
// removed here outside a physics step, leaves at once without waiting for a draw.
TEST_F(LayerTest, TheMainLayerRefusesToRemoveItself)
{
    LVLayer* main = buildTree();
    sg::SGLayer* holder = sg::SGLayer::create();
    holder->addChild(main);
    main->setMainLayer(true);
    testing::internal::CaptureStdout();
    main->removeSelf();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("MAIN_LAYER cannot be removed with removeSelf()"), std::string::npos);
    EXPECT_EQ(main->getParent(), holder);

    LVLayer* inner = main->layerWithUniqueName("inner");
    inner->removeSelf();
    EXPECT_EQ(main->layerWithUniqueName("inner"), nullptr) << "a nested layer goes at once";
}

// The tag's factory makes the sprites of layers and batches.
LVSprite* s_lastMade = nullptr;
// Remembers the last sprite it made, so that a test can tell by pointer that the layer's sprite
// came from here.
LVSprite* makeTagged(sg::SGDictionary* entry)
{
    s_lastMade = LVSprite::spriteWithDictionary(entry);
    if (s_lastMade) {
        s_lastMade->setColor(sg::sgColor3B{1, 2, 3});
    }
    return s_lastMade;
}
// The batch form of the factory. Its null result shows what a layer does when a factory makes
// nothing.
LVSprite* makeNone(sg::SGDictionary*, LVBatch*)
{
    return nullptr;
}

TEST_F(LayerTest, SpritesComeFromTheFactoryOfTheirTag)
{
    // One registration holds two factories for a tag: the first makes sprites placed in a layer,
    // the second sprites placed in a batch.
    LVCustomSpriteMgr::sharedInstance()->registerCustomSpriteClass(makeTagged, makeNone, 9);
    Dict main = layerEntry("main", array({spriteEntry("tagged", sheet, 9), spriteEntry("plain", sheet, 1),
                                          batchEntry("tiles", sheet, array({spriteEntry("b", sheet, 9)}))}));
    LVLayer* layer = LVLayer::layerWithDictionary(main);
    ASSERT_NE(layer->spriteWithUniqueName("tagged"), nullptr);
    // Pointer equality works because "tagged" is the one entry that reaches makeTagged: "plain"
    // has another tag, and "b" goes to the batch form.
    EXPECT_EQ(layer->spriteWithUniqueName("tagged"), s_lastMade);
    EXPECT_NE(layer->spriteWithUniqueName("plain"), nullptr);
    EXPECT_EQ(layer->spriteWithUniqueName("b"), nullptr) << "the batch factory made none";
}

} // namespace
