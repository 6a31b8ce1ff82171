/*
 * Checks that the quad-based particle system turns live particles into corner positions, colours,
 * texture coordinates and indices, and paints them in one draw call. Most tests place particles by
 * hand: addParticle() takes a slot, the test overwrites its fields, and updateWithNoTime()
 * rebuilds the quads without letting time pass. Results are then read from the quad and index
 * arrays, or from pixels after visit(). Emitters sit in the fixture's list with a reference held,
 * which teardown gives back before the drawing fixture itself ends.
 */
#include <cmath>
#include <vector>

#include "engine/particles/SGParticleSystemQuad.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTexture2D.h"
#include "support/particle_test_support.h"
#include "support/sprite_test_support.h"
#include "support/texture_test_support.h"

using sg::SGParticleSystemQuad;
using sg::SGPoint;
using namespace particletest;

namespace {

class ParticleQuadTest : public spritetest::DrawTest
{
protected:
    void TearDown() override
    {
        for (SGParticleSystemQuad* s : made) {
            retire(s);
            s->release();
        }
        DrawTest::TearDown();
    }
    // A still emitter of white squares that only emits when asked.
    SGParticleSystemQuad* emitter(unsigned int total, float size)
    {
        // Callers pass at most 16384, because a larger count yields null and the pointer is used
        // right away.
        SGParticleSystemQuad* s = SGParticleSystemQuad::createWithTotalParticles(total);
        EXPECT_NE(s, nullptr);
        s->retain();
        made.push_back(s);
        s->setPositionType(sg::kSGPositionTypeGrouped);
        s->setLife(10);
        s->setDuration(-1);
        s->setStartSize(size);
        // An end size of -1 keeps the start size for the whole life, so corner positions do not
        // depend on age.
        s->setEndSize(-1);
        s->setStartColor({1, 1, 1, 1});
        s->setEndColor({1, 1, 1, 1});
        return s;
    }
    // Holds one reference per emitter; a test that calls create() itself has to retain the result
    // and append it here.
    std::vector<SGParticleSystemQuad*> made;
};

} // namespace

// With four vertices per quad, 16384 particles use indices 0 to 65535, the full 16-bit range, so
// 16385 is the first count refused.
TEST_F(ParticleQuadTest, CreatorsBuildIndexedQuadsAndRejectUnaddressableCounts)
{
    SGParticleSystemQuad* s = SGParticleSystemQuad::create();
    ASSERT_NE(s, nullptr);
    s->retain();
    made.push_back(s);
    EXPECT_EQ(s->getTotalParticles(), 150u);
    // The last of 150 particles starts at vertex 4 * 149 = 596. Its six indices form two triangles
    // that share the edge 597-598.
    const std::uint16_t* six = s->getIndices() + 6 * 149;
    const std::uint16_t expected[] = {596, 597, 598, 599, 598, 597};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(six[i], expected[i]) << i;
    }
    EXPECT_NE(s->getShaderProgram(), nullptr);
    // Beyond 16384 slots 16-bit indices would wrap onto other particles.
    EXPECT_EQ(SGParticleSystemQuad::createWithTotalParticles(16385), nullptr);
}

TEST_F(ParticleQuadTest, WithoutATextureNothingIsDrawn)
{
    SGParticleSystemQuad* bare = emitter(1, 8);
    bare->addParticle();
    bare->updateWithNoTime();
    // One live particle rules out an empty emitter as the reason for the unchanged draw count.
    EXPECT_EQ(bare->getParticleIndex(), 1u);
    const unsigned int before = sg::g_drawCount;
    bare->visit();
    EXPECT_EQ(sg::g_drawCount, before);
}

TEST_F(ParticleQuadTest, QuadCornersAndColoursFollowTheParticle)
{
    SGParticleSystemQuad* s = emitter(2, 4);
    s->setTexture(pibo::test::whiteTexture());
    s->addParticle();
    s->addParticle();
    s->getParticles()[0].pos = SGPoint(10, 20);
    s->getParticles()[1].pos = SGPoint(50, 60);
    s->getParticles()[1].rotation = 90;
    s->updateWithNoTime();
    ASSERT_EQ(s->getParticleIndex(), 2u);
    const sg::sgV3F_C4B_T2F_Quad& q = s->getQuads()[0];
    // Size 4 reaches 2 units to either side of the centre, so (10, 20) spans 8 to 12 across and 18
    // to 22 up.
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 8);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 18);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 12);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 22);
    EXPECT_EQ(q.tl.colors.r, 255);
    // v grows downwards: the top edge reads 0 and the bottom edge 1.
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 1);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 1);
    // Turned 90 degrees clockwise: the bottom-left corner ends at the top left.
    const sg::sgV3F_C4B_T2F_Quad& r = s->getQuads()[1];
    // The corner offset (-2, -2) becomes (-2, 2) after the turn, which puts it at (48, 62). The
    // tolerance absorbs rounding in the rotation.
    EXPECT_NEAR(r.bl.vertices.x, 48, 1e-4);
    EXPECT_NEAR(r.bl.vertices.y, 62, 1e-4);

    // Premultiplied colours: white at half alpha gives 127 in every byte.
    s->setOpacityModifyRGB(true);
    // 0.5 * 255 is 127.5 and the byte conversion drops the fraction. Red, green and blue are 1, so
    // they reach 127 only if multiplied by alpha.
    s->getParticles()[0].color = {1, 1, 1, 0.5f};
    s->updateWithNoTime();
    const sg::sgColor4B c = s->getQuads()[0].tl.colors;
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.b, 127);
    EXPECT_EQ(c.a, 127);
}

TEST_F(ParticleQuadTest, OneDrawCallPaintsEveryLiveParticle)
{
    SGParticleSystemQuad* s = emitter(3, 8);
    s->setTexture(pibo::test::whiteTexture());
    // One/zero blending replaces the background, so a covered pixel must read exactly white.
    s->setBlendFunc({GL_ONE, GL_ZERO});
    for (int i = 0; i < 2; ++i) {
        s->addParticle();
    }
    s->getParticles()[0].pos = SGPoint(20, 20);
    s->getParticles()[1].pos = SGPoint(100, 90);
    s->updateWithNoTime();

    clear();
    const unsigned int before = sg::g_drawCount;
    s->visit();
    EXPECT_EQ(sg::g_drawCount, before + 1);
    EXPECT_EQ(at(20, 20), (spritetest::RGB{255, 255, 255}));
    EXPECT_EQ(at(100, 90), (spritetest::RGB{255, 255, 255}));
    // (60, 60) lies between the two squares; (20, 30) is above the first, which reaches only from
    // 16 to 24.
    EXPECT_EQ(at(60, 60), spritetest::kClear);
    EXPECT_EQ(at(20, 30), spritetest::kClear);
}

TEST_F(ParticleQuadTest, GrowingTheCapacityResetsAndClearsTexCoordsShrinkingKeepsThem)
{
    SGParticleSystemQuad* s = emitter(4, 4);
    s->setTexture(pibo::test::whiteTexture());
    s->addParticle();
    // Shrinking keeps the four-slot allocation and its texture coordinates but still resets the
    // system: the particle, despite a life of 10, is gone after an update of zero time.
    s->setTotalParticles(2);
    EXPECT_EQ(s->getAllocatedParticles(), 4u);
    EXPECT_FLOAT_EQ(s->getQuads()[0].br.texCoords.u, 1);
    s->updateWithNoTime();
    EXPECT_EQ(s->getParticleCount(), 0u);

    s->setTotalParticles(8);
    EXPECT_EQ(s->getAllocatedParticles(), 8u);
    EXPECT_EQ(s->getTotalParticles(), 8u);
    // Growing leaves the new quads with zeroed texture coordinates, while their indices are
    // already built: entry 3 of particle 7 is 4 * 7 + 3 = 31.
    EXPECT_FLOAT_EQ(s->getQuads()[7].br.texCoords.u, 0);
    EXPECT_EQ(s->getIndices()[6 * 7 + 3], 31);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(s->addParticle());
    }
    EXPECT_FALSE(s->addParticle());
    s->updateWithNoTime();
    EXPECT_EQ(s->getParticleIndex(), 8u);
}

TEST_F(ParticleQuadTest, EmbeddedTextureFromAListIsDrawable)
{
    SGParticleSystemQuad* s = SGParticleSystemQuad::create(
        writePlist("quad_embedded.plist", {{"maxParticles", "4"},
                                           {"duration", "-1"},
                                           {"particleLifespan", "10"},
                                           {"startParticleSize", "16"},
                                           {"finishParticleSize", "-1"},
                                           {"startColorRed", "1"},
                                           {"startColorGreen", "1"},
                                           {"startColorBlue", "1"},
                                           {"startColorAlpha", "1"},
                                           {"finishColorRed", "1"},
                                           {"finishColorGreen", "1"},
                                           {"finishColorBlue", "1"},
                                           {"finishColorAlpha", "1"},
                                           {"blendFuncSource", "1"},
                                           {"blendFuncDestination", "0"},
                                           {"sourcePositionx", "64"},
                                           {"sourcePositiony", "64"},
                                           {"textureImageData", kEmbeddedWhitePng}})
            .c_str());
    ASSERT_NE(s, nullptr);
    s->retain();
    made.push_back(s);
    ASSERT_NE(s->getTexture(), nullptr);
    s->setPositionType(sg::kSGPositionTypeGrouped);
    // Rate 4 / 10 s: the first particle is due after 2.5 s.
    s->update(3.0f);
    EXPECT_EQ(s->getParticleCount(), 1u);
    clear();
    // Size 16 around (64, 64) covers 56 to 72, so row 80 stays clear. Blend factors 1 and 0 are
    // GL_ONE and GL_ZERO, which write the particle straight over the background.
    s->visit();
    EXPECT_EQ(at(64, 64), (spritetest::RGB{255, 255, 255}));
    EXPECT_EQ(at(64, 80), spritetest::kClear);
}

// A lifespan next to zero must not turn the colour steps infinite (a step of infinity
// over no time is not a number), and colours beyond any byte still give one.
TEST_F(ParticleQuadTest, ExtremeLifespansAndColoursGiveDefinedBytes)
{
    SGParticleSystemQuad* s = emitter(2, 4);
    s->setTexture(pibo::test::whiteTexture());
    // This rounds to the smallest positive float, so the particle is alive, yet dividing the
    // colour difference of 0.5 by its life overflows. With no time passed the bytes must still
    // show the start colour, 0.5 * 255 cut to 127.
    s->setLife(1e-45f);
    s->setLifeVar(0);
    s->setStartColor({0.5f, 0.5f, 0.5f, 0.5f});
    s->setEndColor({1, 1, 1, 1});
    s->addParticle();
    s->updateWithNoTime();
    ASSERT_EQ(s->getParticleIndex(), 1u);
    sg::sgColor4B c = s->getQuads()[0].tl.colors;
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.a, 127);

    s->getParticles()[0].color = {std::nanf(""), INFINITY, -1e30f, 0.25f};
    // Zero steps keep the injected colour unchanged through the update.
    s->getParticles()[0].deltaColor = {0, 0, 0, 0};
    s->updateWithNoTime();
    c = s->getQuads()[0].tl.colors;
    // Not-a-number, infinity and a huge negative value each give 0, so infinity is not clamped to
    // 255. Alpha 0.25 * 255 = 63.75 is cut to 63.
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 63);
}
