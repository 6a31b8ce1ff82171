/*
 * Checks that a batch node keeps three things in step: its tree of sprites, the list of
 * descendants in atlas order, and the quads in its texture atlas. The tests add, reorder, hide and
 * remove sprites, then read the indexes and quads back or compare rendered frames with those of a
 * sprite drawn alone or in a new batch. Tags identify sprites in the expected orders. Where
 * drawing order matters, visit() runs before the result is read.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"

using sg::SGPoint;
using sg::SGRect;
using sg::SGSprite;
using sg::SGSpriteBatchNode;
using namespace spritetest;

namespace {

using BatchTest = DrawTest;

// Tags of the batch's descendants in atlas order, checking that each one's atlas index is
// its position and that its quad sits there.
std::vector<int> atlasOrder(SGSpriteBatchNode* batch)
{
    std::vector<int> tags;
    sg::SGArray* descendants = batch->getDescendants();
    for (unsigned int i = 0; i < descendants->count(); ++i) {
        // The checks in this loop do not stop it, so a wrong index still leaves the full list of
        // tags for the caller to compare.
        auto* sprite = static_cast<SGSprite*>(descendants->objectAtIndex(i));
        EXPECT_EQ(sprite->getAtlasIndex(), i);
        tags.push_back(sprite->getTag());
    }
    return tags;
}

// Cuts an 8 x 8 cell whose corner is at (x, y) in the texture. The tag is what atlasOrder()
// reports, so sprites showing the same cell can still be told apart.
SGSprite* cell(sg::SGTexture2D* texture, float x, float y, int tag)
{
    SGSprite* sprite = SGSprite::createWithTexture(texture, SGRect(x, y, 8, 8));
    sprite->setTag(tag);
    return sprite;
}

} // namespace

TEST_F(BatchTest, AtlasGrowsByAThird)
{
    sg::SGTexture2D* texture = cellsTexture();
    SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(texture, 0);
    // Asking for a capacity of 0 gives a default of 29 rather than an empty atlas.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    for (int i = 0; i < 30; ++i) {
        batch->addChild(cell(texture, 0, 0, i));
    }
    // The thirtieth sprite does not fit in 29 places. The new capacity is the 30 needed plus a
    // third: 30 + 10 = 40.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30u);
}

TEST_F(BatchTest, SpritesThatOutliveTheirBatchLeaveIt)
{
    sg::SGTexture2D* texture = cellsTexture();
    // Made with new instead of the static creator, so that the release() below gives up the test's
    // own reference at a known moment and the batch goes while the sprite lives on.
    SGSpriteBatchNode* batch = new SGSpriteBatchNode();
    batch->initWithTexture(texture, 4);
    SGSprite* kept = cell(texture, 0, 0, 1);
    // The batch drops its children when it goes; this reference keeps the sprite alive for the
    // checks after that.
    kept->retain();
    batch->addChild(kept);
    ASSERT_EQ(kept->getBatchNode(), batch);
    batch->release();
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    // Under ASan a stale atlas pointer would be caught here.
    kept->setColor(sg::sgColor3B{10, 20, 30});
    kept->setOpacity(128);
    kept->setPosition(SGPoint(3, 4));
    kept->release();
}

TEST_F(BatchTest, SortPutsDescendantsInDrawingOrder)
{
    sg::SGTexture2D* texture = cellsTexture();
    SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(texture, 0);
    batch->addChild(cell(texture, 0, 0, 10), 0);
    batch->addChild(cell(texture, 0, 0, 9), -1);
    SGSprite* parent = cell(texture, 0, 0, 11);
    batch->addChild(parent, 1);
    parent->addChild(cell(texture, 0, 0, 20), 1);
    parent->addChild(cell(texture, 0, 0, 19), -1);
    batch->visit();
    // Siblings go by z, so 9 (z -1) comes before 10 (z 0) and the parent 11 (z 1). Within the
    // parent, the child with negative z, 19, is drawn before the parent itself, and 20 after it.
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{9, 10, 19, 11, 20}));

    // Removing a sprite renumbers those after it and returns it to drawing itself.
    SGSprite* first = static_cast<SGSprite*>(batch->getDescendants()->objectAtIndex(0));
    // removeChild() gives up the batch's hold on the sprite, and its batch and index are still
    // read afterwards.
    first->retain();
    batch->removeChild(first, true);
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{10, 19, 11, 20}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 4u);
    EXPECT_EQ(first->getBatchNode(), nullptr);
    EXPECT_EQ(first->getAtlasIndex(), sg::kSGSpriteIndexNotInitialized);
    first->release();

    // The visit left the parent's children sorted as 19, 20, so index 1 is the sprite tagged 20.
    // At z -2 it moves before 19 (z -1), and both now come before the parent 11. Had the children
    // stayed in the order added, index 1 would be 19 and the expected order would differ.
    parent->reorderChild(static_cast<SGSprite*>(parent->getChildren()->objectAtIndex(1)), -2);
    batch->visit();
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{10, 20, 19, 11}));
}

TEST_F(BatchTest, QuadsWithoutChildrenKeepTheCallersIndexes)
{
    sg::SGTexture2D* texture = cellsTexture();
    // Room for one quad only, so inserting three also checks that the atlas grows on this path.
    SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(texture, 1);
    SGSprite* sprites[3] = {cell(texture, 0, 0, 0), cell(texture, 0, 0, 1), cell(texture, 0, 0, 2)};
    for (int i = 0; i < 3; ++i) {
        sprites[i]->setPosition(SGPoint(float(10 * (i + 1)), 0));
        batch->insertQuadFromSprite(sprites[i], unsigned(i));
    }
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 3u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3u);
    // The third sprite is centred at x = 30 and is 8 wide, so its left edge is at 30 - 4 = 26.
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[2].bl.vertices.x, 26.0f);

    // Placed by the index given, children kept in the order of insertion.
    batch->addSpriteWithoutQuad(sprites[2], 2, 2);
    batch->addSpriteWithoutQuad(sprites[0], 0, 0);
    batch->addSpriteWithoutQuad(sprites[1], 1, 1);
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{0, 1, 2}));
    // This visit must not sort the children: they stay as inserted, 2, 0, 1, although the atlas
    // order is 0, 1, 2.
    batch->visit();
    std::vector<int> children;
    for (sg::SGObject* child : *batch->getChildren()) {
        children.push_back(static_cast<SGSprite*>(child)->getTag());
    }
    EXPECT_EQ(children, (std::vector<int>{2, 0, 1}));
}

TEST_F(BatchTest, HiddenSpritesAndTheirChildrenCollapse)
{
    sg::SGTexture2D* texture = cellsTexture();
    SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(texture, 0);
    SGSprite* parent = cell(texture, 0, 0, 1);
    SGSprite* child = cell(texture, 0, 0, 2);
    parent->setPosition(SGPoint(20, 20));
    parent->addChild(child);
    batch->addChild(parent);
    batch->visit();
    // Quad 1 belongs to the child, which follows its parent in the atlas. It must be away from
    // zero first, or the zeros checked below would prove nothing about hiding.
    EXPECT_NE(batch->getTextureAtlas()->getQuads()[1].tr.vertices.x, 0.0f);

    parent->setVisible(false);
    batch->visit();
    const sg::sgV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // Both quads keep their places and shrink to the origin. Only the parent was hidden, so quad 1
    // shows that its state reaches the child.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(quads[i].tr.vertices.x, 0.0f) << i;
        EXPECT_EQ(quads[i].bl.vertices.y, 0.0f) << i;
    }
}

TEST_F(BatchTest, ABatchedSpriteDrawsTheSamePixelsAsOneAlone)
{
    sg::SGTexture2D* texture = cellsTexture();
    // The whole texture, and the left column as a trimmed frame stored turned, with an offset.
    sg::SGSpriteFrame* column = sg::SGSpriteFrame::createWithTexture(
        texture, SGRect(0, 0, 16, 8), true, SGPoint(2, -1), sg::SGSize(20, 12));
    struct Case
    {
        const char* what;
        // Null stands for a sprite made from the whole 16 x 16 texture instead of a frame.
        sg::SGSpriteFrame* frame;
        bool flipY;
        bool withChild;
    };
    for (const Case& c :
         {Case{"whole texture", nullptr, false, false}, Case{"rotated frame", column, true, false},
          Case{"sprite with a child", nullptr, false, true}}) {
        // Builds the sprite anew for each way of drawing, with the same settings in the same
        // order, so that any difference in pixels comes from the batch and not from the sprite's
        // state.
        auto make = [&]() {
            SGSprite* sprite = c.frame != nullptr
                                   ? SGSprite::createWithSpriteFrame(c.frame)
                                   : SGSprite::createWithTexture(texture, SGRect(0, 0, 16, 16));
            sprite->setPosition(SGPoint(50, 60));
            sprite->setRotation(30);
            sprite->setScale(3.0f, 2.0f);
            sprite->setColor({200, 150, 100});
            sprite->setOpacity(200);
            sprite->setFlipX(true);
            sprite->setFlipY(c.flipY);
            if (c.withChild) {
                // Under a rotated, unevenly scaled parent the order of the transforms shows.
                SGSprite* child = SGSprite::createWithTexture(texture, SGRect(8, 8, 8, 8));
                child->setPosition(SGPoint(20, 5));
                child->setRotation(-45);
                child->setScale(1.5f);
                sprite->addChild(child, 1);
            }
            return sprite;
        };
        clear();
        const std::vector<std::uint8_t> blank = frame();
        make()->visit();
        const std::vector<std::uint8_t> expected = frame();
        // An empty picture would match another empty one, so the sprite drawn alone must leave a
        // mark before its frame serves as the reference.
        ASSERT_NE(expected, blank) << c.what;

        clear();
        SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(texture, 0);
        SGSprite* batched = make();
        batch->addChild(batched);
        // The counter is global and runs on across cases, so only the difference counts. One call
        // is expected even for the sprite with a child, as both quads lie in the same atlas.
        const unsigned int before = sg::g_drawCount;
        batch->visit();
        EXPECT_EQ(sg::g_drawCount, before + 1) << c.what;
        EXPECT_EQ(frame(), expected) << c.what;

        // Back on its own, the sprite draws by itself again.
        batched->retain();
        batch->removeChild(batched, true);
        clear();
        batched->visit();
        EXPECT_EQ(frame(), expected) << c.what;
        batched->release();
    }
}

TEST_F(BatchTest, ChangesAfterTheFirstDrawReachTheAtlasAsInANewBatch)
{
    // One batch lives through every change; for each step a new batch with a new sprite that
    // had all the changes so far must hold the same quad and draw the same pixels.
    using Change = std::function<void(SGSprite*)>;
    // The steps add up: "flip" acts on a sprite already moved, turned and tinted. The steps that
    // repeat a value, such as setting (40, 30) where make() already put the sprite, check that an
    // unchanged value leaves the quad right too.
    const struct
    {
        const char* name;
        Change change;
    } steps[] = {
        {"nothing", [](SGSprite*) {}},
        {"the same place again", [](SGSprite* s) { s->setPosition(SGPoint(40, 30)); }},
        {"move", [](SGSprite* s) { s->setPosition(SGPoint(60, 45)); }},
        {"another cell of the same size",
         [](SGSprite* s) { s->setTextureRect(SGRect(8, 0, 8, 8)); }},
        {"turn", [](SGSprite* s) { s->setRotation(45); }},
        {"the same turn again", [](SGSprite* s) { s->setRotation(45); }},
        {"tint", [](SGSprite* s) { s->setColor({255, 128, 0}); }},
        {"flip", [](SGSprite* s) { s->setFlipX(true); }},
        {"hide", [](SGSprite* s) { s->setVisible(false); }},
        {"show", [](SGSprite* s) { s->setVisible(true); }},
    };
    sg::SGTexture2D* texture = cellsTexture();
    auto make = [&]() {
        SGSprite* sprite = cell(texture, 0, 0, 1);
        sprite->setPosition(SGPoint(40, 30));
        sprite->setScale(3);
        return sprite;
    };
    // Copies the first quad as raw bytes, so positions, colours and texture coordinates are all
    // compared exactly. One quad is enough because each batch here holds a single sprite.
    auto quadBytes = [](SGSpriteBatchNode* batch) {
        const auto* quad = batch->getTextureAtlas()->peekQuads();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(quad);
        return std::vector<std::uint8_t>(bytes, bytes + sizeof(*quad));
    };
    SGSpriteBatchNode* lasting = SGSpriteBatchNode::createWithTexture(texture, 0);
    SGSprite* sprite = make();
    lasting->addChild(sprite);
    // Draws once before any change, so that each step alters a sprite whose quad is already in the
    // atlas.
    lasting->visit();
    std::vector<Change> sofar;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(sprite);
        sofar.push_back(step.change);
        clear();
        lasting->visit();
        const std::vector<std::uint8_t> drawn = frame();

        // The new batch gets all its changes before its first visit, so its quad cannot hold
        // anything left from an earlier draw.
        SGSpriteBatchNode* fresh = SGSpriteBatchNode::createWithTexture(texture, 0);
        SGSprite* again = make();
        fresh->addChild(again);
        for (const Change& change : sofar)
            change(again);
        clear();
        fresh->visit();
        EXPECT_EQ(quadBytes(lasting), quadBytes(fresh));
        EXPECT_EQ(drawn, frame());
    }
}

TEST_F(BatchTest, HigherZDrawsOverLowerInOneCall)
{
    sg::SGTexture2D* texture = cellsTexture();
    SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(texture, 0);
    SGSprite* red = cell(texture, 0, 0, 1);
    SGSprite* blue = cell(texture, 0, 8, 2);
    // Each 8 x 8 cell becomes 32 x 32. Red covers 34 to 66 on both axes and blue 50 to 82, so (58,
    // 58) lies in both, (74, 74) only in blue and (40, 40) only in red.
    red->setScale(4);
    blue->setScale(4);
    red->setPosition(SGPoint(50, 50));
    blue->setPosition(SGPoint(66, 66));
    // Red is added first but has the higher z. Drawing in the order added would put blue on top at
    // (58, 58).
    batch->addChild(red, 2);
    batch->addChild(blue, 1);
    batch->visit();
    EXPECT_EQ(at(58, 58), kRed);
    EXPECT_EQ(at(74, 74), kBlue);

    batch->reorderChild(blue, 3);
    clear();
    batch->visit();
    EXPECT_EQ(at(58, 58), kBlue);
    EXPECT_EQ(at(40, 40), kRed);
}

// Removing a sprite that is not a child used to remove the quad at its atlas index all the
// same: for a sprite in no atlas that wrote far outside the quads, and for a sprite of another
// batch, or one deeper in this batch, it shifted the wrong quads and cut the sprite loose.
TEST_F(BatchTest, RemovingWhatIsNotAChildLeavesTheAtlasAlone)
{
    sg::SGTexture2D* texture = cellsTexture();
    SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(texture, 0);
    SGSpriteBatchNode* other = SGSpriteBatchNode::createWithTexture(texture, 0);
    SGSprite* parent = cell(texture, 0, 0, 1);
    SGSprite* grandchild = cell(texture, 0, 0, 2);
    parent->addChild(grandchild);
    batch->addChild(parent);
    batch->addChild(cell(texture, 0, 0, 3));
    SGSprite* elsewhere = cell(texture, 0, 0, 4);
    other->addChild(elsewhere);
    SGSprite* loose = cell(texture, 0, 0, 5);
    // This sprite joins the batch and leaves it again before the cases run, unlike the loose one,
    // which was in no batch at all.
    SGSprite* removed = cell(texture, 0, 0, 6);
    batch->addChild(removed);
    batch->removeChild(removed, true);
    batch->visit();
    const std::vector<int> order = atlasOrder(batch);
    ASSERT_EQ(order, (std::vector<int>{1, 2, 3}));

    struct Case
    {
        const char* what;
        sg::SGNode* from;
        SGSprite* sprite;
        // The batch the sprite must still belong to after the refused removal, or null if it had
        // none.
        SGSpriteBatchNode* home;
    };
    for (const Case& c : {Case{"a sprite in no batch", batch, loose, nullptr},
                          Case{"a sprite removed before", batch, removed, nullptr},
                          Case{"a grandchild", batch, grandchild, batch},
                          Case{"another batch's sprite", batch, elsewhere, other},
                          Case{"another batch's sprite, from a sprite", parent, elsewhere, other},
                          Case{"a sprite in no batch, from a sprite", parent, loose, nullptr}}) {
        // The cases share one tree without a reset, so each must leave it as it was for the next
        // to start from the same order.
        c.from->removeChild(c.sprite, true);
        EXPECT_EQ(atlasOrder(batch), order) << c.what;
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), order.size()) << c.what;
        EXPECT_EQ(c.sprite->getBatchNode(), c.home) << c.what;
    }
    // Two cases tried to remove this sprite through foreign parents; its own batch must still hold
    // its one quad at index 0.
    EXPECT_EQ(other->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(elsewhere->getAtlasIndex(), 0u);
}

namespace {

// Covers both ways of loading: initWithFile() reports failure by its result and leaves the object
// to the caller, who still has to release it, while create() returns null and leaves nothing to
// release.
TEST_F(BatchTest, InitWithFileFailsWhenTheImageCannotBeLoaded)
{
    auto* missing = new SGSpriteBatchNode();
    EXPECT_FALSE(missing->initWithFile("no-such-image.png", 4));
    missing->release();
    EXPECT_EQ(SGSpriteBatchNode::create("no-such-image.png", 4), nullptr);

    auto* present = new SGSpriteBatchNode();
    EXPECT_TRUE(present->initWithFile(PIBO_FIXTURES_DIR "/tiny.png", 4));
    EXPECT_NE(present->getTexture(), nullptr);
    present->release();
}

} // namespace
