// The camera: its dead-zone window pushed by the hero's box, the screen anchor, zoom and
// speeds of camera records with the defaults for absent keys, the follow action built
// without a parallax node, every parallax node of a level following the camera and let go
// with it, and the refusals of a level without a hero.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/camera/SGFollowCharacterCamera.h"
#include "game/commons/context.h"
#include "game/factories/GameSpriteFactories.h"
#include "game/physics/BodyBoxes.h"
#include "level/base/LVDocumentKeys.h"
#include "level/custom-classes/LVCustomClassesMgr.h"
#include "level/loader/LevelLoader.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/game_test_support.h"

namespace {

class CameraTest : public gametest::GameWorldTest
{
protected:
    // A hero-sized body: 1 m wide, 2 m tall, its bottom at level y 200.
    GameSpriteBase* hero()
    {
        return make<pibo::sprites::plain>(
            entry("hero", 240, 168, 2, {LVLevelWriter::boxShape("body", 32, 64)}));
    }
    static LVCameraInfo* record(const LVDictBuilder& fields)
    {
        auto* info = static_cast<LVCameraInfo*>(
            LVCustomClassesMgr::customClassInstanceWithName("LVCameraInfo"));
        info->setPropertiesFromDictionary(fields.get());
        return info;
    }
    void post(const LVCameraInfo* info) { play._notifications._camera.post(info); }

    pibo::context play;
};

TEST_F(CameraTest, WindowStartsAroundTheHeroAndOnlyMovesWhenPushed)
{
    GameSpriteBase* h = hero();
    SGFollowCharacter* follow = SGFollowCharacter::create(h, sg::SGRectZero);
    ASSERT_NE(follow, nullptr) << "a level without a parallax node is followed all the same";
    SGFollowCharacterCamera* cam = follow->camera();
    // 2.5 m wide about the hero's centre, 7 m tall from its bottom (plus the skin).
    b2AABB box;
    bool started = false;
    pibo::physics::bodyBox(h->getBody(), box, started);
    EXPECT_NEAR(cam->window().upperBound.x - cam->window().lowerBound.x,
                2.5f * (box.upperBound.x - box.lowerBound.x), 1e-4f);
    EXPECT_NEAR(cam->window().upperBound.y - cam->window().lowerBound.y,
                3.5f * (box.upperBound.y - box.lowerBound.y), 1e-4f);
    EXPECT_FLOAT_EQ(cam->window().lowerBound.y, box.lowerBound.y);

    // No zone: the goal is the window's centre minus half the window, reached at once.
    cam->step();
    const sg::SGPoint focus = LevelLoader::metersToPoints(cam->window().GetCenter());
    EXPECT_NEAR(cam->getPosition().x, focus.x - 240, 1e-3f);
    EXPECT_NEAR(cam->getPosition().y, focus.y - 160, 1e-3f);

    // Walking inside the window moves nothing.
    const b2AABB before = cam->window();
    const b2Vec2 at = h->getBody()->GetPosition();
    h->getBody()->SetTransform(at + b2Vec2(0.5f, 0), 0);
    cam->step();
    EXPECT_FLOAT_EQ(cam->window().lowerBound.x, before.lowerBound.x);
    // Crossing its right edge by 0.3 m pushes it 0.3 m along, the camera with it.
    pibo::physics::bodyBox(h->getBody(), box, started);
    const float gap = before.upperBound.x - box.upperBound.x;
    h->getBody()->SetTransform(h->getBody()->GetPosition() + b2Vec2(gap + 0.3f, 0), 0);
    cam->step();
    EXPECT_NEAR(cam->window().lowerBound.x - before.lowerBound.x, 0.3f, 1e-4f);
    EXPECT_NEAR(cam->target().x, LevelLoader::metersToPoints(cam->window().GetCenter()).x, 1e-3f);
}

TEST_F(CameraTest, FirstRecordJumpsAndLaterGoalsAreApproachedAtTheRecordsSpeeds)
{
    GameSpriteBase* h = hero();
    h->onEnter(); // running, as in a shown scene
    SGFollowCharacter* follow = SGFollowCharacter::create(h, sg::SGRectZero);
    ASSERT_NE(follow, nullptr);
    SGFollowCharacterCamera* cam = follow->camera();
    EXPECT_TRUE(cam->isRunning());
    LVDictBuilder fields;
    fields.number("speed", 0.25).number("centerX", 0.25).number("scale", 2).number("speedScale", 0.5)
        .flag("lockX", true);
    LVCameraInfo* info = record(fields);
    post(info);
    EXPECT_FALSE(cam->isSmooth());
    cam->isRunning();
    // The first record is taken at once.
    EXPECT_TRUE(cam->isSmooth());
    EXPECT_FLOAT_EQ(cam->scale(), 2.0f);
    EXPECT_FLOAT_EQ(layer()->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(cam->centerX(), 0.25f);
    EXPECT_FLOAT_EQ(cam->centerY(), 0.5f) << "an absent centre keeps its default";
    const sg::SGPoint before = cam->getPosition();
    const float targetX = cam->target().x;

    // The hero climbs: x is locked, y is followed by a quarter of the way a step.
    h->getBody()->SetTransform(h->getBody()->GetPosition() + b2Vec2(5, 6), 0);
    cam->isRunning();
    EXPECT_FLOAT_EQ(cam->target().x, targetX) << "lockX keeps the target's x";
    const float goalY = (cam->target().y - 0.5f * 160.0f) * 2.0f;
    EXPECT_NEAR(cam->getPosition().y, before.y + 0.25f * (goalY - before.y), 1e-2f);

    // A later zone at zoom 1 with speedScale 0.5 halves what is left each step.
    LVDictBuilder back;
    back.number("scale", 1).number("speedScale", 0.5);
    LVCameraInfo* second = record(back);
    post(second);
    cam->isRunning();
    EXPECT_FLOAT_EQ(cam->scale(), 1.5f);
    cam->isRunning();
    EXPECT_FLOAT_EQ(cam->scale(), 1.25f);
    h->onExit();
    post(nullptr);
    delete second;
    delete info;
}

TEST_F(CameraTest, AbsentKeysTakeTheDefaultsAndNonPositiveZoomIsRefused)
{
    struct Case
    {
        const char* what;
        LVDictBuilder fields;
        float scale, speed, centerX;
    };
    LVDictBuilder none;
    LVDictBuilder speedOnly;
    speedOnly.number("speed", 0.5);
    LVDictBuilder zeroScale;
    zeroScale.number("scale", 0);
    LVDictBuilder negativeScale;
    negativeScale.number("scale", -2).number("centerX", 0.1);
    LVDictBuilder letters;
    letters.text("scale", "wide");
    const std::vector<Case> cases = {
        {"empty record", none, 1.0f, 1.0f, 0.5f},
        {"speed only", speedOnly, 1.0f, 0.5f, 0.5f},
        {"zero zoom", zeroScale, 1.0f, 1.0f, 0.5f},
        {"negative zoom", negativeScale, 1.0f, 1.0f, 0.1f},
        {"zoom in letters reads 0", letters, 1.0f, 1.0f, 0.5f},
    };
    GameSpriteBase* h = hero();
    SGFollowCharacterCamera* cam = SGFollowCharacterCamera::create(h);
    ASSERT_NE(cam, nullptr);
    for (const Case& c : cases) {
        LVCameraInfo* info = record(c.fields);
        post(info);
        EXPECT_FLOAT_EQ(cam->withInfo(&LVCameraInfo::getScale, 1.0f), c.scale) << c.what;
        EXPECT_FLOAT_EQ(cam->withInfo(&LVCameraInfo::getSpeed, 1.0f), c.speed) << c.what;
        EXPECT_FLOAT_EQ(cam->withInfo(&LVCameraInfo::getCenterX, 0.5f), c.centerX) << c.what;
        cam->step();
        EXPECT_TRUE(std::isfinite(cam->getPosition().x) && std::isfinite(cam->getPosition().y))
            << c.what;
        EXPECT_FLOAT_EQ(cam->scale(), 1.0f) << c.what;
        post(nullptr);
        delete info;
    }
}

TEST_F(CameraTest, RecordWithoutSpeedDoesNotFreezeTheCamera)
{
    GameSpriteBase* h = hero();
    SGFollowCharacterCamera* cam = SGFollowCharacterCamera::create(h);
    ASSERT_NE(cam, nullptr);
    cam->step();
    LVDictBuilder fields;
    fields.number("centerY", 0.3);
    LVCameraInfo* info = record(fields);
    post(info);
    cam->step();
    const sg::SGPoint before = cam->getPosition();
    h->getBody()->SetTransform(h->getBody()->GetPosition() + b2Vec2(0, 10), 0);
    cam->step();
    EXPECT_GT(cam->getPosition().y, before.y + 100) << "the default speed 1 follows at once";
    delete info;
}

TEST_F(CameraTest, NoHeroOrNoBodyGivesNoFollowAndSaysSo)
{
    EXPECT_EQ(SGFollowCharacter::create(nullptr, sg::SGRectZero), nullptr);
    GameSpriteBase* bodiless = make<pibo::sprites::plain>(entry("ghost", 100, 100, 2, {}));
    ASSERT_NE(bodiless, nullptr);
    EXPECT_EQ(SGFollowCharacter::create(bodiless, sg::SGRectZero), nullptr);
}

TEST_F(CameraTest, EveryParallaxOfTheLevelFollowsTheCameraAndLetsGoOfIt)
{
    pibo::sprites::installSpriteFactories();
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    LVDictBuilder main = LVLevelWriter::layer("main");
    main.append(LVKey::Children, entry("hero", 240, 168, 2, {LVLevelWriter::boxShape("body", 32, 64)}));
    doc.append(LVKey::NodesInfo, main);
    for (const char* name : {"far", "near"}) {
        LVDictBuilder parallax;
        parallax.text("UniqueName", name);
        doc.append(LVKey::ParallaxInfo, parallax);
    }
    auto* loader = new LevelLoader(doc.get());
    loader->addObjectsToWorld(world(), layer());
    auto* h = dynamic_cast<GameSpriteBase*>(loader->spriteWithUniqueName("hero"));
    ASSERT_NE(h, nullptr);
    LVParallaxNode* far = loader->parallaxNodeWithUniqueName("far");
    LVParallaxNode* near = loader->parallaxNodeWithUniqueName("near");
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    {
        sg::SGRef<SGFollowCharacter> follow = SGFollowCharacter::create(h, sg::SGRectZero);
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(far->followedSprite(), follow->camera());
        EXPECT_EQ(near->followedSprite(), follow->camera());
    }
    // The follow action goes first when a level is left, and its camera node with it.
    drainPool();
    EXPECT_EQ(far->followedSprite(), nullptr);
    EXPECT_EQ(near->followedSprite(), nullptr);
    loader->release();
    drainPool();
}

// The follow action places the level node every frame, and the camera step in that frame
// sets the zoom: a standing hero is drawn where the camera puts him in the very frame a
// first record is taken at once, not for one frame at the old place under the new zoom
// (off the window at a zone's first zoom in a level). Each jumping field alone and
// together, and the fields of the stages' zone that draws back for a flight.
TEST_F(CameraTest, TheFrameThatTakesAFirstRecordDrawsTheHeroWhereTheNextFramesDo)
{
    struct Case
    {
        const char* what;
        LVDictBuilder fields;
    };
    LVDictBuilder zoom;
    zoom.number("scale", 0.75);
    LVDictBuilder centre;
    centre.number("centerX", 0.35).number("centerY", 0.45);
    LVDictBuilder both;
    both.number("scale", 2).number("centerX", 0.25).number("centerY", 0.7);
    LVDictBuilder flight;
    flight.number("speed", 0.25).number("centerY", 0.45).number("centerX", 0.35)
        .number("speedCenterY", 0.1).number("speedScale", 0.05).number("scale", 0.75)
        .number("speedCenterX", 0.1);
    const std::vector<Case> cases = {{"zoom", zoom}, {"centre", centre}, {"both", both},
                                     {"a flight's zone", flight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSpriteBase* h = hero();
        h->onEnter();
        sg::SGRef<SGFollowCharacter> follow = SGFollowCharacter::create(h, sg::SGRectZero);
        ASSERT_NE(follow, nullptr);
        // The level node is the layer's parent; a frame is the action manager's step, then
        // its is-done test.
        follow->startWithTarget(root());
        auto frame = [&] {
            follow->step(1.0f / 60);
            EXPECT_FALSE(follow->isDone());
            return h->getParent()->convertToWorldSpace(h->getPosition());
        };
        for (int i = 0; i < 3; ++i)
            frame();
        LVCameraInfo* info = record(c.fields);
        post(info);
        const sg::SGPoint taken = frame();
        for (int i = 1; i <= 3; ++i) {
            const sg::SGPoint later = frame();
            EXPECT_NEAR(taken.x, later.x, 0.01f) << "frame " << i << " after the record";
            EXPECT_NEAR(taken.y, later.y, 0.01f) << "frame " << i << " after the record";
        }
        follow->stop();
        h->onExit();
        post(nullptr);
        delete info;
        layer()->setScale(1);
        root()->setPosition(sg::SGPointZero);
    }
}

} // namespace
