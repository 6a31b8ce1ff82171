#include <cmath>
#include <vector>

#include "engine/nodes/SGDrawNode.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"

using sg::SGDrawNode;
using sg::SGPoint;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::RGB;

namespace {

const sg::sgColor4F kRedF = {1, 0, 0, 1};
const sg::sgColor4F kGreenF = {0, 1, 0, 1};
const sg::sgColor4F kBlueF = {0, 0, 1, 1};
const sg::sgColor4F kNone = {0, 0, 0, 0};

class DrawNodeTest : public spritetest::DrawTest
{
protected:
    // Draws the node and answers the draw calls it counted.
    static unsigned int drawn(SGDrawNode* node)
    {
        const unsigned int before = sg::g_drawCount;
        node->draw();
        return sg::g_drawCount - before;
    }
};

bool near(const sg::sgV2F_C4B_T2F& v, float x, float y, float u, float w)
{
    return std::fabs(v.vertices.x - x) < 1e-5f && std::fabs(v.vertices.y - y) < 1e-5f &&
           std::fabs(v.texCoords.u - u) < 1e-5f && std::fabs(v.texCoords.v - w) < 1e-5f;
}

} // namespace

TEST_F(DrawNodeTest, BufferGrowsByAtLeastDoubling)
{
    SGDrawNode* node = SGDrawNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    for (int i = 0; i < 100; ++i) {
        node->drawDot(SGPoint(float(i), 0), 1, kRedF);
    }
    EXPECT_EQ(node->getBufferCount(), 600u);
    EXPECT_EQ(node->getBufferCapacity(), 1024u);
    node->drawSegment(SGPoint(0, 0), SGPoint(1, 1), 1, kRedF);
    EXPECT_EQ(node->getBufferCount(), 618u);
    EXPECT_EQ(node->getBufferCapacity(), 1024u);

    // A polygon of n points adds 9n - 6 vertices; fewer than 2 points add nothing.
    const SGPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct
    {
        unsigned int points;
        unsigned int added;
    } polygons[] = {{3, 21}, {4, 30}, {2, 12}, {1, 0}, {0, 0}};
    for (const auto& p : polygons) {
        const unsigned int before = node->getBufferCount();
        node->drawPolygon(square, p.points, kBlueF, 1, kRedF);
        EXPECT_EQ(node->getBufferCount() - before, p.added) << p.points;
    }

    // A request bigger than the buffer grows it by the request.
    SGDrawNode* big = SGDrawNode::create();
    std::vector<SGPoint> many(200);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i] = SGPoint(std::cos(i * 0.0314f) * 50, std::sin(i * 0.0314f) * 50);
    }
    big->drawPolygon(many.data(), 200, kBlueF, 0, kNone);
    EXPECT_EQ(big->getBufferCount(), 1794u);
    EXPECT_EQ(big->getBufferCapacity(), 512u + 1794u);

    node->clear();
    EXPECT_EQ(node->getBufferCount(), 0u);
    EXPECT_EQ(node->getBufferCapacity(), 1024u);
}

// Counter-clockwise, the extrusion offsets point into the square; the fill is pushed out by
// half a unit without a border, and the border band spans the width on both sides.
TEST_F(DrawNodeTest, PolygonCornersAreMitred)
{
    const SGPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    SGDrawNode* plain = SGDrawNode::create();
    plain->drawPolygon(square, 4, kBlueF, 0, kRedF);
    const sg::sgV2F_C4B_T2F* v = plain->getBuffer();
    EXPECT_TRUE(near(v[0], -0.5f, -0.5f, 0, 0));
    EXPECT_TRUE(near(v[2], 10.5f, 10.5f, 0, 0));
    // First edge, (0, 0) to (10, 0), with the normal (0, 1): inner, inner, outer; inner, outer,
    // outer; in the fill colour.
    EXPECT_TRUE(near(v[6], -0.5f, -0.5f, 0, 0));
    EXPECT_TRUE(near(v[7], 10.5f, -0.5f, 0, 0));
    EXPECT_TRUE(near(v[8], 9.5f, 0.5f, 0, 1));
    EXPECT_TRUE(near(v[10], 0.5f, 0.5f, 0, 1));
    EXPECT_EQ(v[8].colors.b, 255);

    SGDrawNode* bordered = SGDrawNode::create();
    bordered->drawPolygon(square, 4, kBlueF, 2, kRedF);
    v = bordered->getBuffer();
    EXPECT_TRUE(near(v[0], 0, 0, 0, 0));
    EXPECT_TRUE(near(v[6], -2, -2, 0, -1));
    EXPECT_TRUE(near(v[10], 2, 2, 0, 1));
    EXPECT_EQ(v[6].colors.r, 255);
    EXPECT_EQ(v[6].colors.b, 0);
}

TEST_F(DrawNodeTest, ColoursAreTruncatedToBytes)
{
    SGDrawNode* node = SGDrawNode::create();
    node->drawDot(SGPoint(0, 0), 1, {1.0f, 0.5f, 0.999f, 0.0f});
    const sg::sgColor4B c = node->getBuffer()[0].colors;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.b, 254);
    EXPECT_EQ(c.a, 0);
}

TEST_F(DrawNodeTest, ShapesDrawWithRoundDotsAndCapsInOneCall)
{
    SGDrawNode* node = SGDrawNode::create();
    node->drawDot(SGPoint(100, 100), 10, kRedF);
    node->drawSegment(SGPoint(20, 30), SGPoint(100, 30), 5, kGreenF);
    const SGPoint square[4] = {{30, 50}, {80, 50}, {80, 80}, {30, 80}};
    node->drawPolygon(square, 4, kBlueF, 2, kRedF);
    EXPECT_EQ(drawn(node), 1u);

    EXPECT_EQ(at(100, 100), kRed);
    EXPECT_EQ(at(108, 100), kRed);
    EXPECT_EQ(at(108, 108), kClear); // inside the square, outside the disc

    EXPECT_EQ(at(60, 30), kGreen);
    EXPECT_EQ(at(60, 36), kClear);
    EXPECT_EQ(at(16, 30), kGreen);  // the round cap past the end
    EXPECT_EQ(at(16, 34), kClear);  // the cap's square corner is cut
    EXPECT_EQ(at(103, 31), kGreen); // the cap at the other end

    EXPECT_EQ(at(55, 65), kBlue);
    EXPECT_EQ(at(55, 50), kRed); // border centred on the edge, 2 on each side
    EXPECT_EQ(at(55, 52), kBlue);
    EXPECT_EQ(at(55, 47), kClear);
    EXPECT_EQ(at(80, 80), kRed);

    // Cleared and redrawn: the new shapes replace the old ones on the next upload.
    clear();
    node->clear();
    node->drawDot(SGPoint(20, 100), 5, kGreenF);
    EXPECT_EQ(drawn(node), 1u);
    EXPECT_EQ(at(20, 100), kGreen);
    EXPECT_EQ(at(100, 100), kClear);
    EXPECT_EQ(at(60, 30), kClear);
}

TEST_F(DrawNodeTest, BlendsPremultipliedAndSurvivesARebuild)
{
    SGDrawNode* node = SGDrawNode::create();
    const sg::sgBlendFunc blend = node->getBlendFunc();
    EXPECT_EQ(blend.src, GLenum(GL_ONE));
    EXPECT_EQ(blend.dst, GLenum(GL_ONE_MINUS_SRC_ALPHA));

    // Half-transparent red over green: red premultiplied by its alpha, green kept by half.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    node->drawDot(SGPoint(64, 64), 10, {1, 0, 0, 0.5f});
    node->draw();
    const RGB mixed = at(64, 64);
    EXPECT_NEAR(mixed[0], 127, 2);
    EXPECT_NEAR(mixed[1], 128, 2);

    // The GL objects made again keep the shapes.
    clear();
    node->listenBackToForeground(nullptr);
    node->setBlendFunc({GL_ONE, GL_ZERO});
    node->draw();
    const RGB alone = at(64, 64);
    EXPECT_NEAR(alone[0], 127, 2);
    EXPECT_EQ(alone[1], 0);
}
