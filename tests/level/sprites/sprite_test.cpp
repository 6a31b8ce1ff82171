// Level sprites read from sprite entries: placement, look, names, records, sheet look-ups,
// removal and touch.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGRef.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "level/base/LVDocumentKeys.h"
#include "level/custom-classes/LVCustomClassKeys.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVSprite.h"
#include "level/touch/LVTouchMgr.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_world_support.h"

namespace {

using leveltest::WorldTest;

// Each test builds an entry for a 16 by 8 image, makes the sprite through LVSprite and checks the
// node, its record or its body. Sprites are attached to the fixture's root unless a test needs a
// scene of its own for touch coordinates. Level y is measured down from the top of a 320 point
// window, so the default level position (100, 100) is node position (100, 220).
class SpriteTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        writeImage("crate.png", 16, 8);
    }
    // A 16 x 8 sprite of crate.png at that level position.
    LVDictBuilder entry(const std::string& name, float x = 100, float y = 100)
    {
        return LVLevelWriter::sprite(name, "crate.png", 16, 8, x, y);
    }
    LVSprite* make(const LVDictBuilder& e)
    {
        LVSprite* sprite = LVSprite::spriteWithDictionary(e.get());
        if (sprite) {
            root()->addChild(sprite);
        }
        return sprite;
    }
};

TEST_F(SpriteTest, AnEntryPlacesAndColoursTheSprite)
{
    LVDictBuilder e = entry("crate", 10.7f, 323.9f);
    // The look of a sprite sits in a nested dictionary of its entry, and at() gives access to it
    // for changes in place.
    e.at(LVKey::TextureProperties)
        .number(LVKey::Opacity, 0.5)
        .rect(LVKey::Color, 1, 0.5f, 0, 1)
        .number(LVKey::Angle, 30)
        .flag(LVKey::FlipX, true)
        .number(LVKey::Tag, 7)
        .number(LVKey::ZOrder, 3)
        .flag(LVKey::IsDrawable, false)
        .point(LVKey::Scale, 2, 0.5f);
    LVSprite* sprite = make(e);
    ASSERT_NE(sprite, nullptr);
    // (10.7, 320 - 323.9) truncated toward zero.
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 10.0f);
    // 320 - 323.9 is -3.9, which truncates to -3; rounding down would give -4. The negative value
    // is chosen to tell the two apart.
    EXPECT_FLOAT_EQ(sprite->getPosition().y, -3.0f);
    // Fractions are scaled to 255 and cut off: 0.5 gives 127.5 and so 127, both here and for the
    // green part of the colour.
    EXPECT_EQ(sprite->getOpacity(), 127);
    EXPECT_EQ(sprite->getColor().r, 255);
    EXPECT_EQ(sprite->getColor().g, 127);
    EXPECT_EQ(sprite->getColor().b, 0);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 30.0f);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    EXPECT_EQ(sprite->getTag(), 7);
    EXPECT_EQ(sprite->getZOrder(), 3);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->uniqueName(), "crate");
    EXPECT_EQ(sprite->imageFile(), "crate.png");
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 16.0f);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 8.0f);
    EXPECT_TRUE(sprite->imageRect().equals(sg::SGRect(0, 0, 16, 8)));
    EXPECT_EQ(sprite->getBody(), nullptr); // no physic properties
}

TEST_F(SpriteTest, UnnamedSpritesCountOnWithoutReset)
{
    LVDictBuilder a = entry("");
    // The key has to be removed, since an empty name that is present counts as a name.
    a.remove(LVKey::UniqueName);
    LVSprite* first = make(a);
    LVSprite* second = make(a);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string prefix = "UntitledSprite_";
    // The prefix is asserted before the rest is read as a number, because stoi throws on text that
    // does not begin with one.
    ASSERT_EQ(first->uniqueName().compare(0, prefix.size(), prefix), 0);
    // The counter is not reset between tests, so the first number depends on what ran before. It
    // is read from the first sprite, and only the increase by one is checked.
    int n = std::stoi(first->uniqueName().substr(prefix.size()));
    EXPECT_EQ(second->uniqueName(), prefix + std::to_string(n + 1));
    // An empty name that is present is kept.
    EXPECT_EQ(make(entry(""))->uniqueName(), "");
}

TEST_F(SpriteTest, WithoutTheOwnTextureMarkTheFrameComesFromTheSheetDocument)
{
    LVDictBuilder sheet = LVSheetWriter::sheet("props", "crate.png");
    // The sheet's frame (8, 0, 8, 4) differs from the entry's (0, 0, 16, 8), so the texture
    // rectangle shows which of the two was used.
    LVDictBuilder info = LVSheetWriter::sprite("props", 8, 0, 8, 4);
    info.at(LVKey::TextureProperties).size(LVKey::SpriteSize, 8, 4);
    LVDictBuilder physics = LVLevelWriter::physics(2);
    physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("sheetbox", 8, 4));
    info.dict(LVKey::PhysicProperties, physics);
    LVSheetWriter::addSprite(sheet, "lid", info);
    LVDictBuilder document = LVSheetWriter::document();
    document.append(LVKey::SheetsInfo, sheet);
    // The document is written before any entry refers to it, as the look-up happens while the
    // sprite is made.
    writeDocument("props.sheet", document);

    LVDictBuilder e = entry("lid");
    e.text(LVKey::SPSceneName, "props.sheet")
        .text(LVKey::SPSheetName, "props")
        .text(LVKey::SPSpriteName, "lid");
    LVDictBuilder ownPhysics = LVLevelWriter::physics(2);
    // The entry's own physics has no shapes, so a fixture named "sheetbox" can only have come from
    // the sheet.
    ownPhysics.flag(LVKey::HandledBySP, true);
    e.dict(LVKey::PhysicProperties, ownPhysics);

    // "IsSPSprite" present, even false: the entry's own frame and physics.
    e.flag(LVKey::IsSPSprite, false);
    // The presence of the key decides, not its value: false still selects the entry's own frame.
    LVSprite* own = make(e);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->getTextureRect().equals(sg::SGRect(0, 0, 16, 8)));
    // The sheet is not consulted for physics either, although the entry hands its physics over.
    EXPECT_TRUE(own->fixtureNames().empty());

    // Absent: the sheet's frame, and its physics since the entry hands them to the sheet.
    e.remove(LVKey::IsSPSprite);
    LVSprite* fromSheet = make(e);
    ASSERT_NE(fromSheet, nullptr);
    EXPECT_TRUE(fromSheet->getTextureRect().equals(sg::SGRect(8, 0, 8, 4)));
    EXPECT_EQ(fromSheet->documentName(), "props.sheet");
    EXPECT_EQ(fromSheet->fixtureNames(), std::vector<std::string>{"sheetbox"});

    // A sheet entry that is missing leaves the entry's frame and no physics.
    e.text(LVKey::SPSpriteName, "nothing");
    // The output is captured and dropped, so the failed look-up does not clutter the test log.
    testing::internal::CaptureStdout();
    LVSprite* missing = make(e);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getTextureRect().equals(sg::SGRect(0, 0, 16, 8)));
    // The entry asks for physics type 2, but its physics is left to the sheet, so a failed look-up
    // leaves no body at all.
    EXPECT_EQ(missing->getBody(), nullptr);
}

TEST_F(SpriteTest, SpritesAreMadeByNameFromTheSheetDocument)
{
    LVDictBuilder sheet = LVSheetWriter::sheet("props", "crate.png");
    LVDictBuilder info = LVSheetWriter::sprite("props", 8, 0, 8, 4);
    // The sheet entry names its own image and carries the mark, so its frame can be used without a
    // further look-up.
    info.text(LVKey::SheetImage, "crate.png").flag(LVKey::IsSPSprite, true);
    LVSheetWriter::addSprite(sheet, "lid", info);
    LVDictBuilder document = LVSheetWriter::document();
    document.append(LVKey::SheetsInfo, sheet);
    writeDocument("named.sheet", document);

    // The arguments run from the inside out: sprite, sheet, document.
    LVSprite* sprite = LVSprite::spriteWithName("lid", "props", "named.sheet");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->documentName(), "named.sheet");
    EXPECT_TRUE(sprite->getTextureRect().equals(sg::SGRect(8, 0, 8, 4)));
    testing::internal::CaptureStdout();
    // When made by name there is no entry to fall back on, so an unknown sprite gives null and not
    // a sprite with a default frame.
    EXPECT_EQ(LVSprite::spriteWithName("nothing", "props", "named.sheet"), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST_F(SpriteTest, EntriesWithoutAUsableImageMakeNoSprite)
{
    struct
    {
        const char* name;
        std::string image;
    } cases[] = {{"no image", ""}, {"missing image", "nothing.png"}, {"climbing out", "../crate.png"},
                 {"absolute elsewhere", "/etc/hostname"}};
    for (const auto& c : cases) {
        LVDictBuilder e = entry("crate");
        // Only the image is replaced in an otherwise usable entry, so a null result can be put
        // down to it.
        e.text(LVKey::SheetImage, c.image);
        testing::internal::CaptureStdout();
        EXPECT_EQ(LVSprite::spriteWithDictionary(e.get()), nullptr) << c.name;
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(SpriteTest, TheCustomClassRecordIsReadAndOwned)
{
    LVDictBuilder e = entry("atom");
    LVDictBuilder properties;
    // The flag is stored as text, and "1" has to be read as true.
    properties.text(LVClassKey::Once, "1");
    e.dict(LVKey::CustomClassInfo, LVLevelWriter::customClass("LVItemInfo", properties));
    LVSprite* sprite = make(e);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->userInfoClassName(), "LVItemInfo");
    // The cast gives null for an object of another class, so this checks the real type of the
    // record and not just the class name reported above.
    auto* item = dynamic_cast<LVItemInfo*>(sprite->userInfo());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->once);
    // An entry without a class record gives this fixed name, not an empty string.
    EXPECT_EQ(make(entry("plain"))->userInfoClassName(), "No Class");
}

TEST_F(SpriteTest, LeavingTheStageStopsTheSprite)
{
    LVSprite* sprite = make(entry("crate"));
    ASSERT_NE(sprite, nullptr);
    // This reference keeps the sprite alive after it leaves its parent, so isRunning can still be
    // asked below.
    sg::SGRef<LVSprite> kept(sprite);
    // Entering is triggered by hand, and the matching onExit at the end leaves the root as it was.
    root()->onEnter();
    EXPECT_TRUE(sprite->isRunning());
    sprite->removeFromParentAndCleanup(true);
    EXPECT_FALSE(sprite->isRunning());
    root()->onExit();
}

TEST_F(SpriteTest, TheTransformOperationsMoveTheBodyAndThePlainSettersDoNot)
{
    // Level y 320 - 64 is node y 64, so the body starts at (2, 2) metres.
    LVDictBuilder e = entry("crate", 64, 320 - 64);
    LVDictBuilder physics = LVLevelWriter::physics(1);
    physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("box", 16, 8));
    e.dict(LVKey::PhysicProperties, physics);
    LVSprite* sprite = make(e);
    ASSERT_NE(sprite->getBody(), nullptr);
    EXPECT_FLOAT_EQ(sprite->getBody()->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(sprite->getBody()->GetPosition().y, 2.0f);

    sprite->setPosition(sg::SGPoint(96, 96));
    // The node has moved to 96 but the body stays at 2 m: a plain setter leaves the two apart.
    EXPECT_FLOAT_EQ(sprite->getBody()->GetPosition().x, 2.0f);
    sprite->transformPosition(sg::SGPoint(96, 32));
    // transformPosition moves the body along: (96, 32) points are (3, 1) metres.
    EXPECT_FLOAT_EQ(sprite->getBody()->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(sprite->getBody()->GetPosition().y, 1.0f);
    sprite->transformRotation(90);
    EXPECT_NEAR(sprite->getBody()->GetAngle(), -1.5707964f, 1e-6f);

    // From here on the plain setter drives the body as well, so (32, 64) takes it to (1, 2)
    // metres.
    sprite->setTransformDrivesBody(true);
    sprite->setPosition(sg::SGPoint(32, 64));
    EXPECT_FLOAT_EQ(sprite->getBody()->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(sprite->getBody()->GetPosition().y, 2.0f);
}

TEST_F(SpriteTest, RemovalInsideAStepWaitsForTheNextPassOfRemovals)
{
    LVDictBuilder ground = entry("ground", 240, 300);
    LVDictBuilder groundPhysics = LVLevelWriter::physics(0);
    // The floor is 20 points thick around node y 20, and the crate's box starts 2 points above it,
    // so contact begins within the 60 steps.
    groundPhysics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("floor", 480, 20));
    ground.dict(LVKey::PhysicProperties, groundPhysics);
    LVDictBuilder crate = entry("crate", 240, 280);
    LVDictBuilder cratePhysics = LVLevelWriter::physics(2);
    cratePhysics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("box", 16, 16));
    crate.dict(LVKey::PhysicProperties, cratePhysics);
    make(ground);
    LVSprite* falling = make(crate);
    ASSERT_NE(falling->getBody(), nullptr);

    bool removedInside = false;
    hook().begin = [&](b2Contact*) {
        // Box2D calls this while it is stepping and its world is locked, when a body cannot be
        // destroyed, so the sprite is only marked.
        falling->removeSelf();
        // Still having a parent right after the call shows that the removal has not happened yet.
        removedInside = falling->getParent() != nullptr;
    };
    step(60);
    hook().begin = nullptr;
    EXPECT_TRUE(removedInside);
    // The end of the step does not remove the sprite either; it stays marked until the next pass.
    EXPECT_EQ(falling->getParent(), root());
    EXPECT_TRUE(LVSettings::sharedInstance()->isMarkedForRemoval(falling));

    LVSettings::sharedInstance()->removeMarkedNodes();
    // The pool may still hold references to the sprite, and its body goes only when the sprite
    // itself is destroyed, so the pool is drained before the bodies are counted.
    drainPool();
    // The sprite and with it its body are gone; only the ground's body is left.
    EXPECT_EQ(root()->getChildrenCount(), 1u);
    EXPECT_EQ(world()->GetBodyCount(), 1);
}

class Observer : public sg::SGObject
{
public:
    void touched(sg::SGObject* object)
    {
        ++calls;
        // The cast is unchecked, so this observer may only be registered for calls that pass an
        // LVTouchInfo. The values are copied out to be checked after the call has returned.
        auto* info = static_cast<LVTouchInfo*>(object);
        relative = info->relativePoint;
        delta = info->delta;
        sprite = info->sprite;
    }
    int calls = 0;
    sg::SGPoint relative, delta;
    LVSprite* sprite = nullptr;
};

// The cast turns a member of Observer into a callback on its base class, so it may only be called
// on an Observer.
const sg::SEL_SGCallFuncO kTouched = static_cast<sg::SEL_SGCallFuncO>(&Observer::touched);

sg::SGRef<sg::SGTouch> touchAt(float x, float y)
{
    sg::SGRef<sg::SGTouch> touch;
    touch.adopt(new sg::SGTouch());
    // The point is in window coordinates, with y running down.
    touch->setTouchInfo(1, x, y);
    return touch;
}

TEST_F(SpriteTest, ABeganObserverReplacesEveryOtherObserver)
{
    LVSprite* sprite = make(entry("crate"));
    Observer observer;
    // The moved observer is set first on purpose, so that setting the began observer has something
    // to clear.
    sprite->setTouchMovedObserver(&observer, kTouched);
    sprite->setTouchBeganObserver(&observer, kTouched);
    EXPECT_EQ(sprite->touchMovedObserver(), nullptr);
    EXPECT_NE(sprite->touchBeganObserver(), nullptr);
    sg::SGTouchDispatcher* dispatcher = sg::SGDirector::sharedDirector()->getTouchDispatcher();
    EXPECT_NE(dispatcher->findHandler(sprite), nullptr);
    // The observer is a local, so the sprite must let go of it before the test ends. Clearing also
    // takes the sprite off the dispatcher.
    sprite->clearTouchObservers();
    EXPECT_EQ(dispatcher->findHandler(sprite), nullptr);
}

TEST_F(SpriteTest, AHitClaimsTheTouchWhateverTheSwallowFlag)
{
    // At (100, 220) in node space, 16 x 8, on a scene: touch points are GL points.
    sg::SGRef<sg::SGScene> scene(sg::SGScene::create());
    LVSprite* sprite = LVSprite::spriteWithDictionary(entry("crate").get());
    scene->addChild(sprite);
    Observer began, moved;
    // The began observer comes first, because setting it clears the others; in the reverse order
    // the moved observer would be lost.
    sprite->setTouchBeganObserver(&began, kTouched);
    sprite->setTouchMovedObserver(&moved, kTouched);
    EXPECT_FALSE(sprite->swallowsTouches());

    // Window points have y downwards: GL y 222 is window y 320 - 222.
    sg::SGRef<sg::SGTouch> hit = touchAt(103, 320 - 222);
    // The touch is at (103, 222) in node space, which is 3 right of and 2 above the sprite's
    // centre. Those are the relative values expected below.
    EXPECT_TRUE(sprite->sgTouchBegan(hit, nullptr));
    EXPECT_EQ(began.calls, 1);
    EXPECT_FLOAT_EQ(began.relative.x, 3.0f);
    EXPECT_FLOAT_EQ(began.relative.y, 2.0f);
    EXPECT_EQ(began.sprite, sprite);

    hit->setTouchInfo(1, 110, 320 - 220);
    // The new point is (110, 220), outside the sprite's right edge at 108, and it is still
    // reported since the touch was claimed. The delta from (103, 222) is (7, -2).
    sprite->sgTouchMoved(hit, nullptr);
    EXPECT_EQ(moved.calls, 1);
    EXPECT_FLOAT_EQ(moved.delta.x, 7.0f);
    EXPECT_FLOAT_EQ(moved.delta.y, -2.0f);

    sg::SGRef<sg::SGTouch> miss = touchAt(200, 320 - 222);
    EXPECT_FALSE(sprite->sgTouchBegan(miss, nullptr));
    // The missed touch must not reach the observer, so the count stays at one.
    EXPECT_EQ(began.calls, 1);
    // Both observers are locals of this test and are cleared while they still exist.
    sprite->clearTouchObservers();
    scene->removeAllChildrenWithCleanup(true);
}

TEST_F(SpriteTest, TouchPointsAreTakenIntoTheTopLayersSpace)
{
    sg::SGRef<sg::SGScene> scene(sg::SGScene::create());
    sg::SGRef<sg::SGNode> layer;
    layer.adopt(new sg::SGNode());
    layer->init();
    // Only the scene's direct child is moved, so the result shows whether its offset is taken off
    // the point.
    layer->setPosition(sg::SGPoint(50, 10));
    sg::SGRef<sg::SGNode> inner;
    inner.adopt(new sg::SGNode());
    inner->init();
    scene->addChild(layer);
    layer->addChild(inner);
    LVSprite* sprite = LVSprite::spriteWithDictionary(entry("crate").get());
    inner->addChild(sprite);
    // Window y 290 is GL y 30. Less the layer's (50, 10), the point (60, 30) becomes (10, 20).
    sg::SGPoint p = sprite->convertedTouchPoint(sg::SGPoint(60, 320 - 30));
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f);

    sprite->removeFromParentAndCleanup(true);
    // Directly under the scene there is no layer whose offset could be taken off, so the same
    // touch gives the plain GL point (60, 30).
    scene->addChild(sprite);
    p = sprite->convertedTouchPoint(sg::SGPoint(60, 320 - 30));
    EXPECT_FLOAT_EQ(p.x, 60.0f);
    EXPECT_FLOAT_EQ(p.y, 30.0f);
    scene->removeAllChildrenWithCleanup(true);
}

} // namespace
