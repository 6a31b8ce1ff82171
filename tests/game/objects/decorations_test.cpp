// Notices and particle sprites: the label area and alignment of a notice, the particle
// getters of a particle sprite (and the enemy's particle z-order).
#include <climits>

#include <gtest/gtest.h>

#include "engine/labels/SGLabelTTF.h"
#include "engine/layers/SGLayer.h"
#include "game/objects/decorations.h"
#include "game/objects/enemy.h"
#include "object_test_support.h"

namespace {

using namespace pibo::sprites;

class DecorationTest : public objecttest::ObjectTest
{
};

TEST_F(DecorationTest, ANoticesLabelFillsEightTenthsOfItsScaledSprite)
{
    LVDictBuilder f;
    f.number("fontSize", 12).text("message", "hello").text("fontName", "Orbitron-Regular");
    LVDictBuilder e = withRecord(entry("sign", 200, 100, 0, {}, 7, 100, 50), "LVNoticeInfo", f);
    e.at(LVKey::TextureProperties).point(LVKey::Scale, 2, 1);
    load({e});
    notice* sign = sprite<notice>("sign");
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->labelLayer(), nullptr);
    const sg::SGRect area = sign->labelArea();
    // The sprite is 100 by 50 with scales 2 and 1, so the area is 200 * 0.8 = 160 wide and 50 *
    // 0.8 = 40 high.
    EXPECT_FLOAT_EQ(area.size.width, 160);
    EXPECT_FLOAT_EQ(area.size.height, 40);
    // Half the area's width and height, 80 and 20, lead from its origin to the sprite's position,
    // so the two share a centre.
    EXPECT_FLOAT_EQ(area.origin.x + 80, sign->getPositionX());
    EXPECT_FLOAT_EQ(area.origin.y + 20, sign->getPositionY());
    // The label layer is a sibling of the sprite, not its child, so the sprite's scale and later
    // moves do not carry over to it.
    EXPECT_EQ(sign->labelLayer()->getParent(), sign->getLayer());
    ASSERT_NE(sign->label(), nullptr);
    // Measured within the label layer: 80 and 20 are the middle of the 160 by 40 area.
    EXPECT_FLOAT_EQ(sign->label()->getPositionX(), 80);
    EXPECT_FLOAT_EQ(sign->label()->getPositionY(), 20);
    // The label stays where it was built when the sprite moves.
    sign->setPosition(sg::SGPoint(0, 0));
    EXPECT_FLOAT_EQ(sign->labelLayer()->getPositionX(), area.origin.x);
}

TEST_F(DecorationTest, ParticleSpritesAnswerFromTheirRecord)
{
    struct Case
    {
        const char* name;
        const char* zOrder;
        const char* type;
        int z;
    };
    // The z-order is truncated toward zero: -2.5 gives -2, where rounding down would give -3, and
    // 4.99 gives 4.
    const Case cases[] = {
        {"smoke", "-2.5", "grouped", -2},
        {"", "4.99", "free", 4},
        {"sparks", "0", "Relative", 0},
    };
    for (const Case& c : cases) {
        LVDictBuilder f;
        f.text("name", c.name).text("zOrder", c.zOrder).text("type", c.type);
        load({withRecord(entry("fx", 100, 100, 0, {}, 5), "LVParticleInfo", f)});
        particle* p = sprite<particle>("fx");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->particleName(), c.name);
        EXPECT_EQ(p->particleZOrder(), c.z);
        EXPECT_EQ(p->particlePositionType(), c.type);
        // No particle list in the test folder: no effect, whatever the name.
        EXPECT_EQ(p->GameSpriteBase::particle(), nullptr);
    }
}

TEST_F(DecorationTest, ParticleZOrdersOfAnyNumberStayInTheIntRange)
{
    // Enemies and particle sprites truncate their record's float z-order.
    struct Case
    {
        const char* text;
        int z;
    };
    // Casting a float outside the int range is undefined behaviour, so such values end at the
    // nearest limit and NaN gives 0. 2147483648 is the edge: INT_MAX itself has no exact float and
    // rounds up to this value, so a check for strictly greater than the rounded limit would let it
    // through to the cast.
    const Case cases[] = {{"3.7", 3},         {"-1.5", -1},        {"1e30", INT_MAX},
                          {"-1e30", INT_MIN}, {"inf", INT_MAX},    {"nan", 0},
                          {"2147483648", INT_MAX}};
    for (const Case& c : cases) {
        LVDictBuilder e;
        // The enemy record spells its key this way while the particle record uses zOrder; both get
        // the same text and must give the same number.
        e.text("particuleZOrder", c.text);
        LVDictBuilder p;
        p.text("zOrder", c.text);
        load({withRecord(entry("bee", 100, 100, 0, {}, 3), "LVEnemyInfo", e),
              withRecord(entry("fx", 200, 100, 0, {}, 5), "LVParticleInfo", p)});
        EXPECT_EQ(sprite<enemy>("bee")->particleZOrder(), c.z) << c.text;
        EXPECT_EQ(sprite<particle>("fx")->particleZOrder(), c.z) << c.text;
    }
}

} // namespace
