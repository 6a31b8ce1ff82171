// Sprite bodies and fixtures in a stepping Box2D world: shapes in metres with the flip and
// high-resolution rules, filters, sensors, the checks before Box2D, type changes, removal,
// contact queries and hit tests.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGRef.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVSettings.h"
#include "level/sprites/LVFixture.h"
#include "level/sprites/LVSprite.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_world_support.h"

namespace {

using leveltest::WorldTest;
using Points = std::vector<sg::SGPoint>;

// Each test writes a sprite entry, turns it into a sprite through spriteWithDictionary and reads
// the resulting Box2D objects directly. Expected values rest on two conversions: 32 points make
// one metre, and level y runs down a window 320 points high, so level y 300 is node y 20. The make
// and floor helpers build and attach the sprites, while vertices and hasVertex compare polygon
// corners without caring about their order.
class BodyTest : public WorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the images are written with the helper inherited from
        // it.
        WorldTest::SetUp();
        writeImage("crate.png", 16, 16);
        // Both images have the same pixel size, so a difference in shape size between them can
        // only come from the file name.
        writeImage("crate-hd.png", 16, 16);
    }
    // A sprite at that level position with one body of that type and those shapes.
    LVSprite* make(const std::string& name, float x, float y, int type,
                   const std::vector<LVDictBuilder>& shapes, const char* image = "crate.png")
    {
        LVDictBuilder e = LVLevelWriter::sprite(name, image, 16, 16, x, y);
        LVDictBuilder physics = LVLevelWriter::physics(type);
        for (const LVDictBuilder& shape : shapes) {
            // Shapes keep the order of the list. Box2D puts a new fixture at the head of the
            // body's list, so tests that walk that list meet the last shape first.
            physics.append(LVKey::ComplexShapes, shape);
        }
        e.dict(LVKey::PhysicProperties, physics);
        return make(e);
    }
    LVSprite* make(const LVDictBuilder& e)
    {
        LVSprite* sprite = LVSprite::spriteWithDictionary(e.get());
        // An entry that yields no sprite gives null. Nothing is attached then, and the null goes
        // back to the caller to be asserted on.
        if (sprite) {
            root()->addChild(sprite);
        }
        return sprite;
    }
    // A static floor across the window at level y 300 (node y 20), 20 points thick.
    LVSprite* floor()
    {
        // The centre is at node y 20 and half the thickness is 10, so the top surface lies at node
        // y 30. A 16 point box at level y 280 is centred at node y 40 with its underside at 32,
        // which leaves a 2 point drop before it lands.
        return make("floor", 240, 300, 0, {LVLevelWriter::boxShape("floor", 480, 20)});
    }
    static std::vector<b2Vec2> vertices(b2Fixture* fixture)
    {
        // The cast is unchecked, so this may only be called for a fixture with a polygon shape.
        // The corners are copied out, so the list stays valid after the fixture is destroyed.
        auto* polygon = static_cast<b2PolygonShape*>(fixture->GetShape());
        return std::vector<b2Vec2>(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
    }
    static bool hasVertex(const std::vector<b2Vec2>& list, float x, float y)
    {
        // Box2D may reorder the corners when it builds a polygon, so a corner is searched for
        // anywhere in the list. The tolerance is in metres and applies to each axis separately.
        return std::any_of(list.begin(), list.end(), [&](const b2Vec2& v) {
            return std::fabs(v.x - x) < 1e-5f && std::fabs(v.y - y) < 1e-5f;
        });
    }
};

TEST_F(BodyTest, TheBodyTakesTheSpritesPlaceAndTheDocumentsSettings)
{
    // Level y 320 - 96 is node y 96, which is 3 m; x 64 is 2 m.
    LVDictBuilder e = LVLevelWriter::sprite("crate", "crate.png", 16, 16, 64, 320 - 96);
    e.at(LVKey::TextureProperties).number(LVKey::Angle, 90);
    LVDictBuilder physics = LVLevelWriter::physics(2);
    // Each setting is given a value other than Box2D's own default, so a key that was not read
    // would show up as a failed check.
    physics.point(LVKey::LinearVelocity, 1, -2)
        .number(LVKey::AngularVelocity, 0.5)
        .number(LVKey::GravityScale, 2)
        .number(LVKey::LinearDamping, 0.3)
        .number(LVKey::AngularDamping, 0.4)
        .flag(LVKey::FixedRot, true)
        .flag(LVKey::IsBullet, true)
        .flag(LVKey::CanSleep, false)
        .append(LVKey::ComplexShapes, LVLevelWriter::boxShape("box", 16, 16));
    e.dict(LVKey::PhysicProperties, physics);
    LVSprite* sprite = make(e);
    b2Body* body = sprite->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 3.0f);
    // Sprite angles are in degrees and clockwise, body angles in radians and counter-clockwise, so
    // 90 becomes minus half pi.
    EXPECT_NEAR(body->GetAngle(), -1.5707964f, 1e-6f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, -2.0f);
    // This is read before any step. Box2D's SetFixedRotation clears the angular velocity when it
    // changes the flag, so a fixed body keeps 0.5 only if the velocity is not set ahead of such a
    // call.
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0.5f);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 2.0f);
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.3f);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.4f);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_TRUE(body->IsBullet());
    EXPECT_FALSE(body->IsSleepingAllowed());
    // The link is checked from the body back to its sprite, the direction contact handling needs.
    EXPECT_EQ(LVSprite::spriteForBody(body), sprite);
    EXPECT_EQ(LVSprite::uniqueNameOfBody(body), "crate");

    // Not allowed to sleep, it is still awake after resting for seconds.
    body->SetLinearVelocity(b2Vec2(0, 0));
    body->SetGravityScale(0);
    step(300);
    EXPECT_TRUE(body->IsAwake());
}

TEST_F(BodyTest, TypeThreeKeepsTheSettingsForABodyMadeLater)
{
    // The sprite is made without a body, yet the gravity scale of its entry must survive until one
    // is asked for.
    LVDictBuilder e = LVLevelWriter::sprite("ghost", "crate.png", 16, 16, 64, 64);
    LVDictBuilder physics = LVLevelWriter::physics(3);
    physics.number(LVKey::GravityScale, 4).append(LVKey::ComplexShapes,
                                                  LVLevelWriter::boxShape("box", 16, 16));
    e.dict(LVKey::PhysicProperties, physics);
    LVSprite* sprite = make(e);
    EXPECT_EQ(sprite->getBody(), nullptr);
    sprite->makeDynamic();
    ASSERT_NE(sprite->getBody(), nullptr);
    EXPECT_EQ(sprite->getBody()->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(sprite->getBody()->GetGravityScale(), 4.0f);
    // The entry does have a shape, but the body made later starts without fixtures; only the body
    // settings are carried over.
    EXPECT_EQ(sprite->getBody()->GetFixtureList(), nullptr);
    // The body is fetched anew after each change of type, so the checks do not depend on it
    // staying the same object.
    sprite->makeStatic();
    EXPECT_EQ(sprite->getBody()->GetType(), b2_staticBody);
    sprite->makeKinematic();
    EXPECT_EQ(sprite->getBody()->GetType(), b2_kinematicBody);
}

TEST_F(BodyTest, BoxesAndCirclesAreSizedInMetresAroundTheirOffset)
{
    // Half of 64 by 32 points is 1 by 0.5 m.
    LVDictBuilder box = LVLevelWriter::boxShape("box", 64, 32);
    box.point(LVKey::ShapePositionOffset, 10, 5);
    LVSprite* sprite = make("crate", 100, 100, 2, {box});
    b2Fixture* f = sprite->getBody()->GetFixtureList();
    ASSERT_NE(f, nullptr);
    auto* polygon = static_cast<b2PolygonShape*>(f->GetShape());
    EXPECT_NEAR(polygon->m_centroid.x, 10.0f / 32, 1e-5f);
    // The offset is in level space, where y runs down, so 5 becomes -5/32 m while x keeps its
    // sign.
    EXPECT_NEAR(polygon->m_centroid.y, -5.0f / 32, 1e-5f);
    std::vector<b2Vec2> v = vertices(f);
    // The upper right corner is the offset centre plus the half extents: (0.3125 + 1, -0.15625 +
    // 0.5). This catches a box that has the right centre but the wrong size.
    EXPECT_TRUE(hasVertex(v, 10.0f / 32 + 1.0f, -5.0f / 32 + 0.5f));

    LVDictBuilder circle = LVLevelWriter::circleShape("ball", 32);
    LVSprite* ball = make("ball", 200, 100, 2, {circle});
    auto* round = static_cast<b2CircleShape*>(ball->getBody()->GetFixtureList()->GetShape());
    // The circle's size is a diameter: 32 points give a radius of 16, or 0.5 m.
    EXPECT_FLOAT_EQ(round->m_radius, 0.5f);

    // Flipped in x, the offset's x is mirrored.
    LVDictBuilder e = LVLevelWriter::sprite("flipped", "crate.png", 16, 16, 100, 100);
    e.at(LVKey::TextureProperties).flag(LVKey::FlipX, true);
    LVDictBuilder physics = LVLevelWriter::physics(2);
    physics.append(LVKey::ComplexShapes, box);
    e.dict(LVKey::PhysicProperties, physics);
    LVSprite* flipped = make(e);
    // The same box dictionary is used again, so the flip flag is the only reason for the centre to
    // move from 0.3125 to -0.3125.
    auto* mirrored = static_cast<b2PolygonShape*>(flipped->getBody()->GetFixtureList()->GetShape());
    EXPECT_NEAR(mirrored->m_centroid.x, -10.0f / 32, 1e-5f);
}

TEST_F(BodyTest, FlippedPolygonsMirrorTheirPointsAndKeepAValidWinding)
{
    // Polygon points are expected with y as written, unlike a shape's offset, whose y changes
    // sign: (0, 16) is looked for at (0, 0.5).
    const Points triangle = {{-16, -16}, {16, -16}, {0, 16}};
    struct
    {
        bool flipX, flipY;
        // The expected sign of each axis. With flipX alone (16, -16) must appear at (-0.5, -0.5).
        // Mirroring one axis reverses the order of the points and mirroring both restores it, so
        // all four combinations are tried.
        float sx, sy;
    } cases[] = {{false, false, 1, 1}, {true, false, -1, 1}, {false, true, 1, -1}, {true, true, -1, -1}};
    for (const auto& c : cases) {
        LVDictBuilder e = LVLevelWriter::sprite("tri", "crate.png", 16, 16, 100, 100);
        e.at(LVKey::TextureProperties).flag(LVKey::FlipX, c.flipX).flag(LVKey::FlipY, c.flipY);
        LVDictBuilder physics = LVLevelWriter::physics(2);
        physics.append(LVKey::ComplexShapes, LVLevelWriter::polygonShape("tri", {triangle}));
        e.dict(LVKey::PhysicProperties, physics);
        LVSprite* sprite = make(e);
        b2Fixture* f = sprite->getBody()->GetFixtureList();
        ASSERT_NE(f, nullptr) << c.flipX << c.flipY;
        std::vector<b2Vec2> v = vertices(f);
        // The count is checked as well, since the corner search alone would accept extra corners.
        ASSERT_EQ(v.size(), 3u);
        for (const sg::SGPoint& p : triangle) {
            EXPECT_TRUE(hasVertex(v, c.sx * p.x / 32, c.sy * p.y / 32)) << c.flipX << c.flipY;
        }
        // A valid winding gives the body its mass.
        EXPECT_GT(sprite->getBody()->GetMass(), 0.0f);
    }
}

TEST_F(BodyTest, HighResolutionImagesDoublePolygonsAndCirclesButNotBoxes)
{
    // The device is set before any sprite is made, because the shapes are sized while the sprite
    // is being built.
    LVSettings::sharedInstance()->setDevice(2);
    const Points square = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
    for (const char* image : {"crate.png", "crate-hd.png"}) {
        // The expected factor follows from the image name alone. For the second image the polygon
        // corner moves from 0.25 to 0.5 m and the circle's radius from 0.5 to 1 m, while the box
        // keeps its 0.5 m half extent.
        const float k = std::string(image) == "crate-hd.png" ? 2.0f : 1.0f;
        LVSprite* poly = make("p", 100, 100, 2, {LVLevelWriter::polygonShape("p", {square})}, image);
        EXPECT_TRUE(hasVertex(vertices(poly->getBody()->GetFixtureList()), k * 8 / 32, k * 8 / 32))
            << image;
        LVSprite* ball = make("c", 100, 100, 2, {LVLevelWriter::circleShape("c", 32)}, image);
        auto* round = static_cast<b2CircleShape*>(ball->getBody()->GetFixtureList()->GetShape());
        EXPECT_FLOAT_EQ(round->m_radius, k * 0.5f) << image;
        LVSprite* box = make("b", 100, 100, 2, {LVLevelWriter::boxShape("b", 32, 32)}, image);
        EXPECT_TRUE(hasVertex(vertices(box->getBody()->GetFixtureList()), 0.5f, 0.5f)) << image;
    }
}

TEST_F(BodyTest, AbsentFilterAndFrictionKeysKeepBox2dsDefaults)
{
    LVDictBuilder bare = LVLevelWriter::boxShape("bare", 16, 16);
    // The keys are taken out altogether, because an absent key and a key holding zero must lead to
    // different results.
    bare.remove(LVKey::Mask).remove(LVKey::Category).remove(LVKey::Friction);
    LVDictBuilder given = LVLevelWriter::boxShape("given", 16, 16);
    // A friction of 0 that is present has to be used as it is and not be mistaken for a missing
    // value.
    given.number(LVKey::Mask, 6).number(LVKey::Category, 2).number(LVKey::Friction, 0).number(
        LVKey::Group, -3);
    LVSprite* sprite = make("crate", 100, 100, 2, {bare, given});
    std::vector<LVFixture*> records = sprite->fixtures();
    ASSERT_EQ(records.size(), 2u);
    // The fixtures are told apart by the name in their record, so this loop does not depend on the
    // order of Box2D's list.
    for (b2Fixture* f = sprite->getBody()->GetFixtureList(); f; f = f->GetNext()) {
        LVFixture* record = LVFixture::fixtureForBox2dFixture(f);
        ASSERT_NE(record, nullptr);
        if (record->name() == "bare") {
            // With these values the shape collides with everything. A missing mask read as 0 would
            // make it collide with nothing outside a shared positive group.
            EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
            EXPECT_EQ(f->GetFilterData().categoryBits, 1);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        } else {
            EXPECT_EQ(f->GetFilterData().maskBits, 6);
            EXPECT_EQ(f->GetFilterData().categoryBits, 2);
            EXPECT_EQ(f->GetFilterData().groupIndex, -3);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.0f);
        }
    }

    // A crate made with the bare shape falls onto the floor instead of through it.
    floor();
    LVSprite* falling = make("falling", 240, 200, 2, {bare});
    step(120);
    // Resting on the floor's top at 30 points, a 16 point box has its centre near 38. The limit of
    // 27 leaves room for that position to vary, while a crate well below the floor fails.
    EXPECT_GT(falling->getBody()->GetPosition().y * 32, 20.0f + 8.0f - 1.0f);
}

TEST_F(BodyTest, PolygonsThatWouldTripBox2dAreSkippedWithALogLine)
{
    struct
    {
        const char* name;
        // Box2D accepts three to eight distinct points that span an area. The nine points with a
        // repeat pass because the last equals the first, which leaves eight. The "no area"
        // triangle has sides of a thousandth of a point, about 0.00003 m, which is below the
        // distance at which Box2D merges points.
        Points points;
        bool kept;
    } cases[] = {
        {"two points", {{0, 0}, {16, 0}}, false},
        {"collinear", {{0, 0}, {8, 0}, {16, 0}}, false},
        {"one point thrice", {{4, 4}, {4, 4}, {4, 4}}, false},
        {"nine distinct", {{10, 0}, {8, 6}, {3, 9}, {-3, 9}, {-8, 6}, {-10, 0}, {-8, -6}, {-3, -9}, {3, -9}},
         false},
        {"no area", {{0, 0}, {1e-3f, 0}, {0, 1e-3f}}, false},
        {"not a number", {{0, 0}, {NAN, 0}, {0, 16}}, false},
        {"eight", {{10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}, {0, -10}, {7, -7}}, true},
        {"nine with a repeat", {{10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}, {0, -10}, {7, -7}, {10, 0}},
         true},
        {"triangle", {{-16, -16}, {16, -16}, {0, 16}}, true},
    };
    for (const auto& c : cases) {
        // The capture is ended right after the sprite is made and before the first assertion,
        // since an assertion that returns early would otherwise leave it open.
        testing::internal::CaptureStdout();
        LVSprite* sprite =
            make(c.name, 100, 100, 2, {LVLevelWriter::polygonShape("shape", {c.points})});
        std::string out = testing::internal::GetCapturedStdout();
        // Losing its polygon costs the sprite neither itself nor its body; only the fixture is
        // absent.
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->getBody()->GetFixtureList() != nullptr, c.kept) << c.name;
        if (!c.kept) {
            EXPECT_NE(out.find("polygon"), std::string::npos) << c.name << ": " << out;
        }
    }
}

TEST_F(BodyTest, AShapeOfSeveralPolygonsGivesOneFixturePerPolygon)
{
    const Points a = {{-16, -16}, {0, -16}, {-8, 0}};
    const Points b = {{0, -16}, {16, -16}, {8, 0}};
    const Points c = {{-8, 0}, {8, 0}, {0, 16}};
    LVSprite* sprite = make("tri3", 100, 100, 2, {LVLevelWriter::polygonShape("parts", {a, b, c})});
    EXPECT_EQ(sprite->fixtureNames(), (std::vector<std::string>{"parts", "parts", "parts"}));
    // fixtures() has one entry for each Box2D fixture, whereas fixtureRecords() has one for each
    // shape in the entry: three against one here.
    ASSERT_EQ(sprite->fixtures().size(), 3u);
    EXPECT_EQ(sprite->fixtureRecords()->count(), 1u);
}

TEST_F(BodyTest, SensorsAndFiltersChangeByNameOrTag)
{
    // Two shapes share a name and two share a tag, in different pairs, so the checks can tell
    // selection by name from selection by tag.
    LVDictBuilder first = LVLevelWriter::boxShape("same", 16, 16);
    first.number(LVKey::Tag, 5);
    LVDictBuilder second = LVLevelWriter::boxShape("same", 8, 8);
    LVDictBuilder third = LVLevelWriter::boxShape("other", 8, 8);
    third.number(LVKey::Tag, 5);
    LVSprite* sprite = make("crate", 100, 100, 2, {first, second, third});
    auto sensors = [&] {
        std::vector<bool> list;
        for (b2Fixture* f = sprite->getBody()->GetFixtureList(); f; f = f->GetNext()) {
            list.push_back(f->IsSensor());
        }
        return list;
    };
    // The fixture list runs newest first: other, same (8), same (16).
    sprite->setSensor(true, std::string("same"));
    // A name reaches only the first match in the fixture list, the 8 point box; the older box of
    // the same name is left alone.
    EXPECT_EQ(sensors(), (std::vector<bool>{false, true, false}));
    // Without a name or tag the call covers every fixture, which clears the state before the tag
    // is tried.
    sprite->setSensor(false);
    sprite->setSensor(true, 5);
    // A tag, unlike a name, reaches all its matches: both shapes tagged 5 change.
    EXPECT_EQ(sensors(), (std::vector<bool>{true, false, true}));
    sprite->setSensor(true);
    EXPECT_EQ(sensors(), (std::vector<bool>{true, true, true}));

    sprite->setCollisionFilterMask(3, "other");
    sprite->setCollisionFilterCategory(8);
    sprite->setCollisionFilterGroup(-2, "same");
    // The head of the list is the newest fixture, "other", and the one after it is the 8 point
    // "same".
    b2Fixture* other = sprite->getBody()->GetFixtureList();
    EXPECT_EQ(other->GetFilterData().maskBits, 3);
    EXPECT_EQ(other->GetFilterData().categoryBits, 8);
    // Each filter setter changes its own field only, so the group set for "same" and the mask set
    // for "other" do not leak into the other fixture.
    EXPECT_EQ(other->GetFilterData().groupIndex, 0);
    b2Fixture* same = other->GetNext();
    EXPECT_EQ(same->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(same->GetFilterData().categoryBits, 8);
    EXPECT_EQ(same->GetFilterData().groupIndex, -2);
}

TEST_F(BodyTest, ContactQueriesNameTheSpritesAndFixturesTouching)
{
    LVDictBuilder floorShape = LVLevelWriter::boxShape("ground", 480, 20);
    floorShape.number(LVKey::Tag, 4);
    LVDictBuilder floorEntry = LVLevelWriter::sprite("floor", "crate.png", 16, 16, 240, 300);
    // Sprite tag 12, floor fixture tag 4 and crate fixture tag 9 all differ, so arguments passed
    // in the wrong order would fail the checks below.
    floorEntry.at(LVKey::TextureProperties).number(LVKey::Tag, 12);
    LVDictBuilder floorPhysics = LVLevelWriter::physics(0);
    floorPhysics.append(LVKey::ComplexShapes, floorShape);
    floorEntry.dict(LVKey::PhysicProperties, floorPhysics);
    LVSprite* ground = make(floorEntry);
    LVDictBuilder feet = LVLevelWriter::boxShape("feet", 16, 16);
    feet.number(LVKey::Tag, 9);
    LVSprite* crate = make("crate", 240, 280, 2, {feet});
    // Box2D finds contacts while stepping, so before the first step there are none.
    EXPECT_FALSE(crate->hasContacts());
    // Without contacts the result is null and not an empty array, so callers must check before
    // they count.
    EXPECT_EQ(crate->contactSprites(), nullptr);
    step(60);

    ASSERT_TRUE(crate->hasContacts());
    sg::SGArray* touching = crate->contactSprites();
    ASSERT_NE(touching, nullptr);
    ASSERT_EQ(touching->count(), 1u);
    EXPECT_EQ(touching->objectAtIndex(0), ground);
    // The crate does have contacts here, so the array exists and is merely empty: nothing it
    // touches is a bezier.
    EXPECT_EQ(crate->contactBeziers()->count(), 0u);
    LVFixture* hit = crate->fixtureInContactWithSpriteTag(12);
    ASSERT_NE(hit, nullptr);
    // The fixture returned belongs to the other sprite, not to the crate that was asked.
    EXPECT_EQ(hit->name(), "ground");
    EXPECT_EQ(crate->fixtureInContactWithSpriteTag(13), nullptr);
    EXPECT_EQ(crate->fixtureInContactWithSpriteNamed("floor"), hit);
    EXPECT_TRUE(crate->isInContactWithFixtureTag(12, 4));
    EXPECT_FALSE(crate->isInContactWithFixtureTag(12, 5));
    EXPECT_TRUE(crate->isInContactWithFixtureName(12, "ground"));
    // The arguments are the crate's own fixture tag, then the other sprite's tag and its fixture
    // tag.
    EXPECT_TRUE(crate->isFixtureTagInContact(9, 12, 4));
    EXPECT_FALSE(crate->isFixtureTagInContact(8, 12, 4));
    EXPECT_TRUE(crate->isFixtureNameInContact("feet", 12, "ground"));
    EXPECT_FALSE(crate->isFixtureNameInContact("feet", 11, "ground"));
}

TEST_F(BodyTest, RebuildingFixturesKeepsTheirRecordsUntilBox2dHasEndedTheirContacts)
{
    floor();
    LVSprite* crate = make("crate", 240, 280, 2, {LVLevelWriter::boxShape("box", 16, 16)});
    step(60);
    ASSERT_TRUE(crate->hasContacts());
    int ended = 0;
    bool recordsHeld = true;
    // Destroying a fixture that is touching makes Box2D report the end of the contact at once, so
    // this runs inside transformScale, while the old fixtures are being replaced.
    hook().end = [&](b2Contact* contact) {
        ++ended;
        for (b2Fixture* f : {contact->GetFixtureA(), contact->GetFixtureB()}) {
            // The floor's fixture is skipped, as its record belongs to another sprite.
            if (f->GetBody() != crate->getBody()) {
                continue;
            }
            auto* record = reinterpret_cast<sg::SGObject*>(f->GetUserData().pointer);
            sg::SGArray* records = crate->fixtureRecords();
            // A record released before its fixture is destroyed would leave the user data pointing
            // at freed memory during this callback.
            recordsHeld = recordsHeld && records && records->containsObject(record);
        }
    };
    crate->transformScale(2.0f);
    // The hook holds references to locals of this test, so it is cleared before they go out of
    // scope.
    hook().end = nullptr;
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(recordsHeld);
    // The rebuilt box is twice the size.
    std::vector<b2Vec2> v = vertices(crate->getBody()->GetFixtureList());
    // The 16 point box scaled by 2 has a half extent of 16 points, or 0.5 m.
    EXPECT_TRUE(hasVertex(v, 0.5f, 0.5f));
}

TEST_F(BodyTest, RemovalAndRetypingInsideAStepWaitForTheWorldToUnlock)
{
    floor();
    LVSprite* a = make("a", 200, 280, 2, {LVLevelWriter::boxShape("box", 16, 16)});
    LVSprite* b = make("b", 280, 280, 2, {LVLevelWriter::boxShape("box", 16, 16)});
    bool changed = false;
    hook().begin = [&](b2Contact*) {
        // Both crates land on the floor, so the hook can run more than once; the flag limits the
        // changes to the first contact.
        if (!changed) {
            changed = true;
            // False means the body was not removed by this call: the world is locked during a
            // step, and the removal is put off.
            EXPECT_FALSE(a->removeBodyFromWorld());
            b->makeStatic();
            b->createFixtures(); // refused with its message, nothing changes
        }
    };
    testing::internal::CaptureStdout();
    step(60);
    std::string out = testing::internal::GetCapturedStdout();
    hook().begin = nullptr;
    // If no contact had begun, the checks below would be testing nothing.
    ASSERT_TRUE(changed);
    EXPECT_NE(out.find("Cannot create fixture for body, because Box2d is Locked"), std::string::npos);
    EXPECT_NE(a->getBody(), nullptr);
    EXPECT_EQ(b->getBody()->GetType(), b2_dynamicBody);
    // The floor and both crates still have their bodies after the step, since unlocking the world
    // alone does not carry out the waiting changes.
    EXPECT_EQ(world()->GetBodyCount(), 3);

    // This pass carries out both the removal and the change of type.
    LVSettings::sharedInstance()->removeMarkedNodes();
    EXPECT_EQ(a->getBody(), nullptr);
    EXPECT_EQ(b->getBody()->GetType(), b2_staticBody);
    EXPECT_EQ(world()->GetBodyCount(), 2);
    EXPECT_EQ(a->getParent(), root()); // only the body went
}

TEST_F(BodyTest, RemovingTheBodyLeavesTheSpriteWithoutOne)
{
    LVSprite* crate = make("crate", 240, 280, 2, {LVLevelWriter::boxShape("box", 16, 16)});
    EXPECT_EQ(world()->GetBodyCount(), 1);
    EXPECT_TRUE(crate->removeBodyFromWorld());
    EXPECT_EQ(crate->getBody(), nullptr);
    EXPECT_EQ(world()->GetBodyCount(), 0);
    // With no body left there is nothing to remove, so the result is false here too, as it is for
    // a removal that has been put off.
    EXPECT_FALSE(crate->removeBodyFromWorld());
    EXPECT_TRUE(crate->fixtureNames().empty());
    // The record outlives the body, but its fixture pointer is cleared so that it cannot refer to
    // a fixture Box2D has freed.
    EXPECT_EQ(static_cast<LVFixture*>(crate->fixtureRecords()->objectAtIndex(0))->fixture(), nullptr);
}

TEST_F(BodyTest, HitTestsUseTheFixturesOfPhysicsSpritesAndTheBoxOfOthers)
{
    // A circle of radius 16 at node (100, 220) on a 16 x 16 image.
    LVSprite* ball = make("ball", 100, 100, 0, {LVLevelWriter::circleShape("ball", 32)});
    // The point is 14 above the centre: within the radius of 16, but beyond the image's half
    // height of 8.
    EXPECT_TRUE(ball->containsPoint(sg::SGPoint(100, 234)));  // inside the circle, off the image
    // At 13 across and 13 up the distance is about 18.4, so the circle misses it, although a
    // square around the circle would contain it.
    EXPECT_FALSE(ball->containsPoint(sg::SGPoint(113, 233))); // in neither
    EXPECT_TRUE(ball->containsPoint(sg::SGPoint(100, 220)));

    LVSprite* plain = make(LVLevelWriter::sprite("plain", "crate.png", 16, 16, 100, 100));
    // Without a body the image's box decides, from (92, 212) to (108, 228).
    EXPECT_TRUE(plain->containsPoint(sg::SGPoint(107, 227)));
    EXPECT_TRUE(plain->containsPoint(sg::SGPoint(92, 212))); // edges included
    EXPECT_FALSE(plain->containsPoint(sg::SGPoint(100, 234)));
}

TEST_F(BodyTest, WithoutAnActiveWorldNoBodyIsMade)
{
    // The world itself still exists and can be asked for its body count; it is only no longer the
    // active one.
    LVSettings::sharedInstance()->setActiveBox2dWorld(nullptr);
    LVSprite* crate = make("crate", 240, 280, 2, {LVLevelWriter::boxShape("box", 16, 16)});
    EXPECT_EQ(crate->getBody(), nullptr);
    EXPECT_EQ(world()->GetBodyCount(), 0);
}

} // namespace
