#include <vector>

#include "engine/base/SGArray.h"
#include "engine/particles/SGParticleBatchNode.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "support/particle_test_support.h"
#include "support/sprite_test_support.h"
#include "support/texture_test_support.h"

using sg::SGParticleBatchNode;
using sg::SGParticleSystemQuad;
using sg::SGPoint;
using namespace particletest;

namespace {

class ParticleBatchTest : public spritetest::DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        texture = pibo::test::whiteTexture();
    }
    void TearDown() override
    {
        for (SGParticleSystemQuad* s : made) {
            retire(s);
            s->release();
        }
        DrawTest::TearDown();
    }
    // A still emitter of white squares of the shared texture that emits only when asked.
    SGParticleSystemQuad* emitter(unsigned int total, float size = 8)
    {
        SGParticleSystemQuad* s = SGParticleSystemQuad::createWithTotalParticles(total);
        s->retain();
        made.push_back(s);
        s->setTexture(texture);
        s->setPositionType(sg::kSGPositionTypeGrouped);
        s->setLife(10);
        s->setDuration(-1);
        s->setStartSize(size);
        s->setEndSize(-1);
        s->setStartColor({1, 1, 1, 1});
        s->setEndColor({1, 1, 1, 1});
        return s;
    }
    // One live particle of s at p, written into its quads.
    static void place(SGParticleSystemQuad* s, const SGPoint& p)
    {
        s->addParticle();
        s->getParticles()[s->getParticleCount() - 1].pos = p;
        s->updateWithNoTime();
    }
    static float quadX(SGParticleBatchNode* batch, unsigned int index)
    {
        const sg::sgV3F_C4B_T2F_Quad& q = batch->getTextureAtlas()->getQuads()[index];
        return (q.bl.vertices.x + q.tr.vertices.x) / 2;
    }
    sg::SGTexture2D* texture = nullptr;
    std::vector<SGParticleSystemQuad*> made;
};

} // namespace

// Blocks follow the children's z order; each block starts where the one before ends.
TEST_F(ParticleBatchTest, ChildrenOwnConsecutiveBlocksInZOrder)
{
    SGParticleBatchNode* batch = SGParticleBatchNode::createWithTexture(texture, 64);
    SGParticleSystemQuad* ten = emitter(10);
    SGParticleSystemQuad* twenty = emitter(20);
    batch->addChild(ten, 1);
    batch->addChild(twenty, 0);
    EXPECT_EQ(ten->getAtlasIndex(), 20u);
    EXPECT_EQ(twenty->getAtlasIndex(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30u);
    EXPECT_EQ(ten->getBatchNode(), batch);
    EXPECT_EQ(ten->getQuads(), nullptr) << "a batched emitter keeps no quads of its own";

    // Equal z orders keep their arrival order.
    SGParticleSystemQuad* five = emitter(5);
    batch->addChild(five, 1);
    EXPECT_EQ(five->getAtlasIndex(), 30u);
    EXPECT_EQ(batch->searchNewPositionInChildrenForZ(0), 1u);
}

// The atlas grows to exactly what the children need.
TEST_F(ParticleBatchTest, AddingBeyondTheCapacityGrowsTheAtlasToTheExactSum)
{
    SGParticleBatchNode* batch = SGParticleBatchNode::createWithTexture(texture, 16);
    batch->addChild(emitter(10));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 16u);
    batch->addChild(emitter(10));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 20u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 20u);
}

// Removing or reordering an emitter moves whole blocks: every other emitter's quads stay
// with it.
TEST_F(ParticleBatchTest, RemovingAndReorderingKeepEveryOtherEmittersQuads)
{
    SGParticleBatchNode* batch = SGParticleBatchNode::createWithTexture(texture, 64);
    SGParticleSystemQuad* a = emitter(4);
    SGParticleSystemQuad* b = emitter(3);
    SGParticleSystemQuad* c = emitter(2);
    batch->addChild(a, 0);
    batch->addChild(b, 1);
    batch->addChild(c, 2);
    place(a, SGPoint(10, 10));
    place(b, SGPoint(50, 10));
    place(c, SGPoint(90, 10));
    ASSERT_EQ(quadX(batch, 0), 10);
    ASSERT_EQ(quadX(batch, 4), 50);
    ASSERT_EQ(quadX(batch, 7), 90);

    // a to the end: b's block now starts at 0, c's at 3, a's at 5.
    batch->reorderChild(a, 5);
    EXPECT_EQ(a->getZOrder(), 5);
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(c->getAtlasIndex(), 3u);
    EXPECT_EQ(a->getAtlasIndex(), 5u);
    EXPECT_EQ(quadX(batch, 0), 50);
    EXPECT_EQ(quadX(batch, 3), 90);
    EXPECT_EQ(quadX(batch, 5), 10);

    // c back to the front.
    batch->reorderChild(c, -1);
    EXPECT_EQ(c->getAtlasIndex(), 0u);
    EXPECT_EQ(b->getAtlasIndex(), 2u);
    EXPECT_EQ(quadX(batch, 0), 90);
    EXPECT_EQ(quadX(batch, 2), 50);
    EXPECT_EQ(quadX(batch, 5), 10);

    // Removing the first child moves the rest down.
    batch->removeChild(c, true);
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(a->getAtlasIndex(), 3u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 7u);
    EXPECT_EQ(quadX(batch, 0), 50);
    EXPECT_EQ(quadX(batch, 3), 10);
    EXPECT_EQ(c->getBatchNode(), nullptr);
    EXPECT_NE(c->getQuads(), nullptr) << "the removed emitter draws by itself again";

    // A lone child only changes its z order.
    SGParticleBatchNode* single = SGParticleBatchNode::createWithTexture(texture, 8);
    SGParticleSystemQuad* d = emitter(2);
    single->addChild(d, 0);
    single->reorderChild(d, 7);
    EXPECT_EQ(d->getZOrder(), 7);
    EXPECT_EQ(d->getAtlasIndex(), 0u);
}

// A child inserted before others moves their blocks up whole: their quads stay with them
// without an update, and the new child's quads fill the gap, also when the atlas grows.
TEST_F(ParticleBatchTest, InsertingBeforeOtherChildrenMovesTheirBlocksUp)
{
    SGParticleBatchNode* batch = SGParticleBatchNode::createWithTexture(texture, 8);
    SGParticleSystemQuad* a = emitter(4);
    SGParticleSystemQuad* b = emitter(3);
    batch->addChild(a, 1);
    batch->addChild(b, 2);
    place(a, SGPoint(10, 10));
    place(b, SGPoint(50, 10));
    SGParticleSystemQuad* front = emitter(5);
    place(front, SGPoint(90, 10));
    // Three quads: its block ends exactly where the atlas's quads end before it goes in.
    SGParticleSystemQuad* middle = emitter(3);
    place(middle, SGPoint(130, 10));

    batch->addChild(front, 0);
    EXPECT_EQ(front->getAtlasIndex(), 0u);
    EXPECT_EQ(a->getAtlasIndex(), 5u);
    EXPECT_EQ(b->getAtlasIndex(), 9u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 12u);
    EXPECT_EQ(quadX(batch, 0), 90);
    EXPECT_EQ(quadX(batch, 5), 10);
    EXPECT_EQ(quadX(batch, 9), 50);

    // Between two children: only the later block moves.
    batch->addChild(middle, 1);
    EXPECT_EQ(a->getAtlasIndex(), 5u);
    EXPECT_EQ(middle->getAtlasIndex(), 9u);
    EXPECT_EQ(b->getAtlasIndex(), 12u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 15u);
    EXPECT_EQ(quadX(batch, 0), 90);
    EXPECT_EQ(quadX(batch, 5), 10);
    EXPECT_EQ(quadX(batch, 9), 130);
    EXPECT_EQ(quadX(batch, 12), 50);
    // The moved emitters keep writing into their own blocks.
    place(b, SGPoint(170, 10));
    EXPECT_EQ(quadX(batch, 13), 170);
    EXPECT_EQ(quadX(batch, 5), 10);
}

// All children draw with one call, where drawn alone they take one each; a dead particle is
// hidden in place.
TEST_F(ParticleBatchTest, EveryChildDrawsInOneCallAndDeadParticlesVanish)
{
    SGParticleBatchNode* batch = SGParticleBatchNode::createWithTexture(texture, 16);
    batch->setBlendFunc({GL_ONE, GL_ZERO});
    SGParticleSystemQuad* left = emitter(3);
    SGParticleSystemQuad* right = emitter(3);
    batch->addChild(left);
    batch->addChild(right);
    place(left, SGPoint(20, 20));
    place(right, SGPoint(100, 90));
    right->setPosition(SGPoint(0, 0));

    clear();
    unsigned int before = sg::g_drawCount;
    batch->visit();
    EXPECT_EQ(sg::g_drawCount, before + 1);
    EXPECT_EQ(at(20, 20), (spritetest::RGB{255, 255, 255}));
    EXPECT_EQ(at(100, 90), (spritetest::RGB{255, 255, 255}));
    EXPECT_EQ(at(60, 60), spritetest::kClear);

    // The right particle dies; its quad is zeroed, the left one still shows.
    right->getParticles()[0].timeToLive = 0.001f;
    right->update(0.01f);
    const sg::sgV3F_C4B_T2F_Quad& dead =
        batch->getTextureAtlas()->getQuads()[right->getAtlasIndex()];
    EXPECT_EQ(dead.tr.vertices.x, 0.0f);
    EXPECT_EQ(dead.tr.vertices.y, 0.0f);
    clear();
    batch->visit();
    EXPECT_EQ(at(100, 90), spritetest::kClear);
    EXPECT_EQ(at(20, 20), (spritetest::RGB{255, 255, 255}));

    // An empty atlas draws nothing.
    SGParticleBatchNode* empty = SGParticleBatchNode::createWithTexture(texture, 4);
    before = sg::g_drawCount;
    empty->visit();
    EXPECT_EQ(sg::g_drawCount, before);
}

// An emitter taken out of the batch regains its buffers and the batch's texture and draws
// alone.
TEST_F(ParticleBatchTest, AnEmitterLeavingTheBatchDrawsByItselfAgain)
{
    SGParticleBatchNode* batch = SGParticleBatchNode::createWithTexture(texture, 8);
    SGParticleSystemQuad* s = emitter(2);
    batch->addChild(s);
    batch->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(s->getBatchNode(), nullptr);
    EXPECT_EQ(s->getTexture(), texture);
    s->setBlendFunc({GL_ONE, GL_ZERO});
    place(s, SGPoint(64, 64));
    clear();
    const unsigned int before = sg::g_drawCount;
    s->visit();
    EXPECT_EQ(sg::g_drawCount, before + 1);
    EXPECT_EQ(at(64, 64), (spritetest::RGB{255, 255, 255}));
}

namespace {

TEST_F(ParticleBatchTest, InitWithFileFailsWhenTheImageCannotBeLoaded)
{
    auto* missing = new SGParticleBatchNode();
    EXPECT_FALSE(missing->initWithFile("no-such-image.png", 4));
    missing->release();
    EXPECT_EQ(SGParticleBatchNode::create("no-such-image.png", 4), nullptr);

    auto* present = new SGParticleBatchNode();
    EXPECT_TRUE(present->initWithFile(PIBO_FIXTURES_DIR "/tiny.png", 4));
    present->release();
}

} // namespace
