// The level runner over small level documents read from files the way the
// level screen reads them: the current stage's file from the catalogue, the
// hero at the saved checkpoint, the totals, the fixed step and the refusal of
// a stage without a hero.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "app/level/QZLevelNode.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGUserDefault.h"
#include "engine/scene/SGDirector.h"
#include "game/character/character.h"
#include "game/objects/checkpoint.h"
#include "game/objects/object_test_support.h"
#include "game/user/user.h"
#include "level/loader/LevelLoader.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"
#include "support/platform_test_support.h"
#include "tools/png-file/PngFile.h"

namespace {

using pibo::sprites::character;
using pibo::sprites::checkpoint;

// A test describes its level with stage(), which writes the document and points the catalogue at
// it, and then creates the runner, which loads during create(). The saved stage and checkpoint
// must therefore be set before that call.
class LevelNodeTest : public objecttest::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        // Dropped here and again in TearDown, so that values held by the shared object do not pass
        // from one test to the next.
        sg::SGUserDefault::purgeSharedUserDefault();
        sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
        m_savedPaths = files->getSearchPaths();
        std::vector<std::string> paths = m_savedPaths;
        // Added after the existing paths, so the ordinary resources are still found, and found
        // first.
        paths.push_back(folder.path() + "/");
        files->setSearchPaths(paths);
        catalogue = sg::SGDictionary::create();
        // create() leaves the dictionary to the pool. The member is a plain pointer, so it needs
        // its own reference, given back in TearDown.
        catalogue->retain();
        pibo::user::setCatalogueSource([this] { return catalogue; });
        // World 1 and stage 101 are the first entries of the catalogue, the only ones stage()
        // fills in.
        pibo::user::instance().setWorld(1);
        pibo::user::instance().setStage(101);
    }
    void TearDown() override
    {
        // The source captures this fixture, so it is removed before the dictionary it returns is
        // released.
        pibo::user::setCatalogueSource(nullptr);
        catalogue->release();
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths(m_savedPaths);
        sg::SGUserDefault::purgeSharedUserDefault();
        ObjectTest::TearDown();
    }
    // The stage 101 of world 1 reads that level file.
    void stage(const std::string& fileName, const std::vector<LVDictBuilder>& entries,
               const std::vector<LVDictBuilder>& parallaxes = {})
    {
        LVDictBuilder doc = LVLevelWriter::document(480, 320);
        LVDictBuilder main = LVLevelWriter::layer("main");
        for (const LVDictBuilder& e : entries) {
            main.append(LVKey::Children, e);
        }
        doc.append(LVKey::NodesInfo, main);
        for (const LVDictBuilder& p : parallaxes) {
            doc.append(LVKey::ParallaxInfo, p);
        }
        // The document is written as level.plist whatever name the catalogue gets. A test can thus
        // name a file that does not exist, or one it moves into place itself.
        ASSERT_TRUE(doc.get()->writeToFile((folder / "level.plist").c_str()));
        sg::SGDictionary* stageEntry = sg::SGDictionary::create();
        stageEntry->setObject(sg::SGString::create(fileName), "filename");
        stageEntry->setObject(sg::SGString::create("s"), "name");
        sg::SGDictionary* world = sg::SGDictionary::create();
        world->setObject(sg::SGString::create("w"), "name");
        world->setObject(sg::SGArray::createWithObject(stageEntry), "stages");
        // This replaces the previous list of worlds, so stage() can be called again within one
        // test.
        catalogue->setObject(sg::SGArray::createWithObject(world), "worlds");
    }
    static LVDictBuilder item(const std::string& name, float x, bool molecule)
    {
        LVDictBuilder f;
        // The flag decides which total the item is counted in: _mElements when set, _iElements
        // when not.
        f.flag("once", molecule);
        return zone(name, x, 100, 14, "LVItemInfo", f, 24, 24);
    }
    static LVDictBuilder checkpointAt(const std::string& name, float x, const std::string& id)
    {
        LVDictBuilder f;
        // The id is text in the document; the saved checkpoint number is matched with it, so 1
        // selects the id "1".
        f.text("id", id).flag("flip", false);
        return zone(name, x, 100, 12, "LVCheckpointInfo", f);
    }

    testsupport::TempFolder folder;
    sg::SGDictionary* catalogue = nullptr;
    std::vector<std::string> m_savedPaths;
};

// Checkpoint 0 is a real checkpoint and not a sign for none. Only a number without a match, here
// 7, leaves the hero at the document's position.
TEST_F(LevelNodeTest, TheHeroStartsAtTheSavedCheckpointAndTheTotalsAreCounted)
{
    stage("level.plist", {heroEntry(60, 100), checkpointAt("c0", 150, "0"),
                          checkpointAt("c1", 300, "1"), item("a1", 200, false),
                          item("a2", 220, false), item("m1", 240, true)});
    struct Case { unsigned int saved; const char* at; };
    for (const Case& c : {Case{1, "c1"}, Case{0, "c0"}, Case{7, nullptr}}) {
        SCOPED_TRACE(c.saved);
        pibo::user::instance().setCheckpoint(101, c.saved);
        // A leftover count from an earlier level; loading has to bring it back to 0.
        play._iElements._current = 5;
        sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
        ASSERT_NE(node->getWorld(), nullptr);
        ASSERT_NE(node->getLoader(), nullptr);
        character* hero = node->getCharacter();
        ASSERT_NE(hero, nullptr);
        EXPECT_STREQ(node->getLevelFile()->getCString(), "level.plist");
        EXPECT_FALSE(node->isTouchEnabled());
        const b2Vec2 heroAt = hero->getBody()->GetPosition();
        if (c.at != nullptr) {
            auto* cp = dynamic_cast<checkpoint*>(node->getLoader()->spriteWithUniqueName(c.at));
            ASSERT_NE(cp, nullptr);
            // The hero is placed one metre to the left of the checkpoint and one metre above it.
            EXPECT_NEAR(heroAt.x, cp->getBody()->GetPosition().x - 1.0f, 1e-4f);
            EXPECT_NEAR(heroAt.y, cp->getBody()->GetPosition().y + 1.0f, 1e-4f);
        } else {
            EXPECT_NEAR(heroAt.x, meters(60, 100).x, 1e-4f) << "no such checkpoint: where the document put it";
        }
        // These stay at 2 and 1 on all three passes, so loading counts afresh and does not add to
        // the totals of the level before.
        EXPECT_EQ(play._iElements._size, 2u);
        EXPECT_EQ(play._mElements._size, 1u);
        EXPECT_EQ(play._iElements._current, 0u);
        EXPECT_EQ(play._mElements._current, 0u);
        node->cleanup();
    }
}

TEST_F(LevelNodeTest, TheWorldStepsOneIntervalPerFrameOnlyWhileTheGameRuns)
{
    stage("level.plist", {heroEntry(60, 200)});
    // The runner takes its step length from this interval and not from the time passed to
    // update(), so the test fixes it.
    sg::SGDirector::sharedDirector()->setAnimationInterval(1.0 / 60);
    sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
    ASSERT_NE(node->getCharacter(), nullptr);
    b2Body* body = node->getCharacter()->getBody();
    // The test sets gravity itself, so the speed gained in one step is known in advance.
    node->getWorld()->SetGravity(b2Vec2(0, -10));
    body->SetLinearVelocity(b2Vec2(0, 0));

    // Stopped: the body stays, but its sprite still follows it, rotation too.
    play.gameIsRunning_ = false;
    // Moved by hand so that only the copying from body to sprite can explain the sprite's new
    // place. The quarter turn becomes -90 because Box2D measures angles counterclockwise and the
    // sprite clockwise.
    body->SetTransform(b2Vec2(3, 4), float(M_PI / 2));
    node->update(1.0f / 30);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 4.0f);
    const sg::SGPoint expected = LevelLoader::metersToPoints(b2Vec2(3, 4));
    EXPECT_FLOAT_EQ(node->getCharacter()->getPosition().x, expected.x);
    EXPECT_FLOAT_EQ(node->getCharacter()->getPosition().y, expected.y);
    EXPECT_NEAR(node->getCharacter()->getRotation(), -90.0f, 1e-3f);

    // Running: a frame that took 1/30 s still advances by 1/60 s.
    play.gameIsRunning_ = true;
    body->SetTransform(b2Vec2(3, 4), 0);
    body->SetLinearVelocity(b2Vec2(0, 0));
    // Full gravity is set for the hero's body, so that the expected speed needs no other factor.
    body->SetGravityScale(1);
    node->update(1.0f / 30);
    const float v = body->GetLinearVelocity().y;
    EXPECT_LT(v, 0.0f);
    // One step of 1/60 s under gravity 10 gives about -0.167. A step of the full 1/30 s would give
    // -0.333, well outside the tolerance.
    EXPECT_NEAR(v, -10.0f / 60, 0.05f);
    node->cleanup();
}

TEST_F(LevelNodeTest, AStageWithoutAHeroOrWithAnUnsafeFileIsRefusedAndLeadsBackToTheStages)
{
    struct Case { const char* file; bool withHero; const char* logged; };
    // The second file name is refused for its path, before the hero matters. The third passes the
    // name check but loads nothing, so it ends as a level without a hero.
    for (const Case& c : {Case{"level.plist", false, "no hero"},
                          Case{"../level.plist", true, "refusing the level file name"},
                          Case{"missing.plist", true, "no hero"}}) {
        SCOPED_TRACE(c.file);
        stage(c.file, c.withHero ? std::vector<LVDictBuilder>{heroEntry(60, 100)}
                                 : std::vector<LVDictBuilder>{item("a1", 200, false)});
        // A refusal saves stage 0, so the stage must be chosen again on each pass.
        pibo::user::instance().setStage(101);
        testing::internal::CaptureStdout();
        sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
        const std::string log = testing::internal::GetCapturedStdout();
        // Refusal still returns a node, but one without world, loader or hero. Code that uses a
        // runner has to check for these.
        ASSERT_NE(node.get(), nullptr);
        EXPECT_EQ(node->getWorld(), nullptr);
        EXPECT_EQ(node->getLoader(), nullptr);
        EXPECT_EQ(node->getCharacter(), nullptr);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(node->numberOfRunningActions(), 1u) << "the way back to the stages";
        // Stage 0 means no stage is chosen, which is what the stage list expects.
        EXPECT_EQ(pibo::user::instance().getStage(), 0u);
        node->cleanup();
    }
}

// A refused stage deletes its world: every main layer of the document, and every body
// below them (beziers' too), must go first, not only the last layer's sprites.
TEST_F(LevelNodeTest, ARefusedStageWithSeveralMainLayersLeavesNoBodyBehind)
{
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    LVDictBuilder one = LVLevelWriter::layer("one");
    one.append(LVKey::Children, item("a1", 200, false));
    LVDictBuilder two = LVLevelWriter::layer("two");
    two.append(LVKey::Children, item("a2", 220, false));
    // The bezier gives the second layer a body that belongs to no sprite, so clearing sprites
    // alone would leave it behind.
    two.append(LVKey::Children,
               LVLevelWriter::bezier("hill", {{{0, 300}, {0, 300}, {480, 300}, {480, 300}}}, true, 0));
    doc.append(LVKey::NodesInfo, one);
    doc.append(LVKey::NodesInfo, two);
    // Called only for its catalogue entry; the document it writes is replaced by the two-layer one
    // below.
    stage("level.plist", {});
    ASSERT_TRUE(doc.get()->writeToFile((folder / "level.plist").c_str()));

    testing::internal::CaptureStdout();
    sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
    const std::string log = testing::internal::GetCapturedStdout();
    // Checked first, because the expectations below mean something only if the level was loaded
    // and then refused for want of a hero.
    ASSERT_NE(log.find("no hero"), std::string::npos) << log;
    EXPECT_EQ(node->getWorld(), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u) << "both main layers left with the loader";
    node->cleanup();
}

// A sprite taken out of the level but still held (by the frame's pool, say) keeps its body
// until the world goes: the runner takes it from it before deleting the world.
TEST_F(LevelNodeTest, ASpriteOutOfTheLevelGivesUpItsBodyBeforeTheWorldGoes)
{
    stage("level.plist", {heroEntry(60, 100), item("a1", 200, false)});
    sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
    ASSERT_NE(node->getCharacter(), nullptr);
    // This reference keeps the sprite alive after it has left the level, when the loader can no
    // longer reach it.
    sg::SGRef<LVSprite> held(node->getLoader()->spriteWithUniqueName("a1"));
    ASSERT_NE(held.get(), nullptr);
    ASSERT_NE(held->getBody(), nullptr);
    held->removeSelf();
    ASSERT_EQ(held->getParent(), nullptr);
    node->cleanup();
    // Dropping this reference is not enough to delete the runner, since the pool still holds the
    // one from create().
    node = nullptr;
    // The pool lets go of the runner, which deletes its world.
    sg::SGPoolManager::sharedPoolManager()->pop();
    // A new pool takes the place of the popped one, so later objects have somewhere to be
    // released.
    sg::SGPoolManager::sharedPoolManager()->push();
    // Box2D frees the bodies along with their world, so a pointer still kept here would dangle,
    // and releasing the sprite later would touch freed memory.
    EXPECT_EQ(held->getBody(), nullptr) << "the world is gone";
}

} // namespace

namespace {

// The stage's images sit beside its document, in a folder that is no search path.
TEST_F(LevelNodeTest, TheArtBesideTheLevelDocumentIsFound)
{
    LVDictBuilder hero = heroEntry(60, 100);
    // The image is named without a folder, so it can only be found by looking where the document
    // lies.
    hero.text(LVKey::SheetImage, "beside.png");
    stage("stages/level.plist", {hero});
    std::filesystem::create_directories(folder / "stages");
    // stage() writes into the top folder, so the file is moved to the place the catalogue already
    // names.
    std::filesystem::rename(folder / "level.plist", folder / "stages/level.plist");
    // Four by four pixels of four bytes each, 64 bytes of opaque white.
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    ASSERT_TRUE(pibo::png::write(folder / "stages/beside.png", 4, 4, white));
    sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
    ASSERT_NE(node->getCharacter(), nullptr);
    EXPECT_NE(node->getCharacter()->getTexture(), nullptr) << "beside.png, beside the document";
    node->cleanup();
}

} // namespace

namespace {

// A parallax entry over sprites named in order, each with that ratio on both axes.
LVDictBuilder parallaxOver(const std::string& name, const std::vector<std::string>& sprites,
                           const std::string& ratio)
{
    LVDictBuilder entry;
    entry.text(LVKey::UniqueName, name);
    for (const std::string& sprite : sprites) {
        LVDictBuilder member;
        // The ratio is passed as text, which lets a case put "inf" or "nan" into the document.
        member.text(LVKey::SpriteName, sprite).text(LVKey::RatioX, ratio).text(LVKey::RatioY, ratio);
        entry.append(LVKey::Sprites, member);
    }
    return entry;
}

// Every parallax that tracks a sprite lets go of it when the level goes, however many
// parallaxes share it, however often one names it and whatever its ratio; the sprites go
// with the loader, the parallaxes after it with the runner. One parallax is kept past the
// runner: it holds nothing and still ticks.
TEST_F(LevelNodeTest, ASpriteInSeveralParallaxesIsLetGoByEveryOneAtTeardown)
{
    using Names = std::vector<std::string>;
    struct Case { const char* what; std::vector<Names> parallaxes; const char* ratio; };
    const Names hillAndCloud{"hill", "cloud"};
    // The cases vary how the links are made: shared between parallaxes, repeated within one, or
    // naming a sprite that does not exist. The ratios then push positions to extreme or undefined
    // values, which must not affect how the links are undone.
    const std::vector<Case> cases = {
        {"two parallaxes", {{"hill"}, {"hill"}}, "0.5"},
        {"three parallaxes", {{"hill"}, {"cloud", "hill"}, {"hill"}}, "0.5"},
        {"named twice in one", {{"hill", "cloud", "hill"}}, "0.5"},
        {"named twice in one and once in another", {{"hill", "hill"}, {"hill"}}, "0.5"},
        {"an absent sprite named", {{"nobody", "hill"}, {"hill", "nobody"}, {"nobody"}}, "0.5"},
        {"ratio 0", {hillAndCloud, hillAndCloud}, "0"},
        {"ratio 1e30", {hillAndCloud, hillAndCloud}, "1e30"},
        {"ratio -1e30", {hillAndCloud, hillAndCloud}, "-1e30"},
        {"ratio infinite", {hillAndCloud, hillAndCloud}, "inf"},
        {"ratio NaN", {hillAndCloud, hillAndCloud}, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LVDictBuilder> parallaxes;
        for (std::size_t i = 0; i < c.parallaxes.size(); ++i) {
            parallaxes.push_back(parallaxOver("p" + std::to_string(i), c.parallaxes[i], c.ratio));
        }
        LVDictBuilder cloud = LVLevelWriter::sprite("cloud", "crate.png", 16, 16, 300, 40);
        stage("level.plist",
              {heroEntry(60, 100),
               entry("hill", 200, 200, 2, {LVLevelWriter::boxShape("hill", 16, 16)}), cloud},
              parallaxes);
        sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
        ASSERT_NE(node->getCharacter(), nullptr);
        LVSprite* hill = node->getLoader()->spriteWithUniqueName("hill");
        ASSERT_NE(hill, nullptr);
        sg::SGArray* all = node->getLoader()->allParallaxes();
        // An entry whose only name is absent still makes a parallax. The count therefore matches,
        // and index i below pairs a parallax with its case.
        ASSERT_EQ(all->count(), c.parallaxes.size());
        std::vector<LVParallaxNode*> expected;
        for (unsigned int i = 0; i < all->count(); ++i) {
            auto* parallax = static_cast<LVParallaxNode*>(all->objectAtIndex(i));
            const Names& names = c.parallaxes[i];
            // A parallax is expected once however often it names the sprite. For "hill", "cloud",
            // "hill" the list holds one entry, and a parallax naming only "nobody" is left out.
            if (std::find(names.begin(), names.end(), "hill") != names.end()) {
                expected.push_back(parallax);
            }
            // Moved, so the tick moves what it tracks by the ratio.
            parallax->setPosition(sg::SGPoint(12, -7));
            parallax->tick(1.0f / 90);
        }
        EXPECT_EQ(hill->parallaxes(), expected) << "one link to every parallax naming it";
        // A full frame runs after the ticks, so the level also has to bear whatever positions the
        // ratio produced.
        node->update(1.0f / 60);

        // Taken while the loader still exists; the array is not touched once teardown starts.
        sg::SGRef<LVParallaxNode> kept(static_cast<LVParallaxNode*>(all->objectAtIndex(0)));
        node->cleanup();
        node = nullptr;
        // The pool's reference to the runner goes here, so the level is really destroyed before
        // the kept parallax is examined.
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        EXPECT_EQ(kept->spritesInNode()->count(), 0u) << "nothing left of the freed sprites";
        kept->setPosition(sg::SGPoint(30, 30));
        // A sprite pointer left in the parallax would be used here after its sprite was freed.
        kept->tick(1.0f / 90);
    }
}

} // namespace
