// The level document loader: reading a document, building it into a layer and a world with
// progress reports, the queries, pausing, sprites made afterwards, and teardown.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayer.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/loader/LevelLoader.h"
#include "level/nodes/LVLayer.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/physics/LVBox2D.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/sprites/LVJoint.h"
#include "level/sprites/LVPathNode.h"
#include "level/sprites/LVSprite.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_document_support.h"
#include "support/loaded_level_support.h"

using leveldoc::Dict;
using leveldoc::array;
using leveldoc::layerEntry;
using leveldoc::point;
using leveldoc::rect;
using leveldoc::spriteEntry;

namespace {

// Collects the reported values in the order of the calls. It derives from SGObject because the
// observer is registered as an object together with a member function selector.
class ProgressRecorder : public sg::SGObject
{
public:
    void progress(float value) { values.push_back(value); }
    std::vector<float> values;
};

// Adds a shortcut to the base fixture, which supplies the world, the parent layer and the loader
// pointer. A test that releases the loader itself and goes on sets the pointer to null, so nothing
// uses it afterwards.
class LoaderTest : public leveldoc::LoadedLevelTest
{
protected:
    // Reads the document and, unless build is false, also builds it into the world and the holder.
    // The fixture's pointer is overwritten without a release, so a test that loads several levels
    // must release the previous loader first.
    LevelLoader* load(sg::SGDictionary* document, bool build = true)
    {
        loader = new LevelLoader(document);
        if (build) {
            loader->addObjectsToWorld(&world, holder);
        }
        return loader;
    }
};

TEST_F(LoaderTest, ProgressIsReportedAtEachStageInOrder)
{
    // Does not use load(), because the observer has to be registered between reading the document
    // and building it.
    loader = new LevelLoader(leveldoc::document(sg::SGArray::create()).get());
    ProgressRecorder recorder;
    // The cast turns a member function of the derived class into the general selector type. The
    // loader calls back into a local object, which has to stay alive for the whole build.
    loader->registerLoadingProgressObserver(
        &recorder, static_cast<LVLoadingProgressSelector>(&ProgressRecorder::progress));
    loader->addObjectsToWorld(&world, holder);
    // The document has no nodes, and still each stage reports. The values are compared exactly, so
    // the loader has to pass these same float constants.
    const std::vector<float> expected = {0.1f, 0.7f, 0.8f, 0.9f, 1.0f};
    EXPECT_EQ(recorder.values, expected);
}

TEST_F(LoaderTest, ADocumentNotFromTheEditorIsStillRead)
{
    struct Case
    {
        const char* author;
        const char* createdWith;
        bool damaged;
    };
    // Either field alone is enough to trigger the message: the second row differs in the tool, the
    // third in the author.
    const Case cases[] = {{"Tomas Verlin", "LevelEditor", false},
                          {"Tomas Verlin", "OtherTool", true},
                          {"Someone", "LevelEditor", true}};
    for (const Case& c : cases) {
        Dict doc = leveldoc::document(array({layerEntry("main", sg::SGArray::create())}));
        doc.set("Author", c.author).set("CreatedWith", c.createdWith);
        testing::internal::CaptureStdout();
        auto* reader = new LevelLoader(doc.get());
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string message =
            "This file was not created with the level editor or file is damaged.";
        const std::size_t at = printed.find(message);
        EXPECT_EQ(at != std::string::npos, c.damaged) << c.createdWith;
        // Searches again from just behind the first hit. When there was no hit the search starts
        // at 0 and must come up empty as well.
        EXPECT_EQ(printed.find(message, at == std::string::npos ? 0 : at + 1), std::string::npos)
            << "logged once";
        // The message is only a notice; the document is built in all the cases.
        reader->addObjectsToWorld(&world, holder);
        EXPECT_NE(reader->layerWithUniqueName("main"), nullptr);
        // The cases share one world and one holder, so each level is taken down before the next is
        // built.
        reader->release();
    }
}

TEST_F(LoaderTest, ScenePreferencesSetTheRatiosAndTheClearColour)
{
    Dict doc = leveldoc::document(sg::SGArray::create());
    Dict preferences;
    // The zero frame is replaced by the 480 x 320 window, which gives a ratio of 1 and 32 points
    // per metre. The colour is written in the form of a rectangle whose four numbers are red,
    // green, blue and alpha.
    preferences.set("SafeFrame", point(0, 0))
        .set("GameWorld", rect(10, 20, 300, 200))
        .set("BackgroundColor", rect(0.2f, 0.4f, 0.6f, 1));
    doc.set("ScenePreference", preferences);
    load(doc, false);
    EXPECT_FLOAT_EQ(loader->safeFrame().width, 480) << "a zero safe frame is the window";
    EXPECT_FLOAT_EQ(loader->safeFrame().height, 320);
    EXPECT_FLOAT_EQ(LVSettings::sharedInstance()->convertRatio().x, 1);
    EXPECT_FLOAT_EQ(LevelLoader::meterRatio(), 32);
    EXPECT_FLOAT_EQ(loader->gameWorldRect().origin.y, 20);
    GLfloat clear[4] = {0, 0, 0, 0};
    // The colour is read back from the GL state, which shows that making the loader already sets
    // it, with no level built.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_NEAR(clear[0], 0.2f, 1e-6);
    EXPECT_NEAR(clear[1], 0.4f, 1e-6);
    EXPECT_NEAR(clear[2], 0.6f, 1e-6);
    EXPECT_NEAR(clear[3], 1.0f, 1e-6);
    // The clear colour is global GL state, so it is reset to black for whatever runs next.
    glClearColor(0, 0, 0, 1);

    // A design frame half the window's size doubles the ratios.
    auto* half = new LevelLoader(
        Dict(doc).set("ScenePreference", Dict().set("SafeFrame", point(240, 160))).get());
    // 480 / 240 = 2, and 32 * 2 = 64 points per metre. The ratios are shared, not kept per loader,
    // so the loader made last decides them even though the first one still exists.
    EXPECT_FLOAT_EQ(LVSettings::sharedInstance()->convertRatio().x, 2);
    EXPECT_FLOAT_EQ(LevelLoader::meterRatio(), 64);
    half->release();
}

// An empty suffix is contained in any file name, so a plain text match would treat each image as
// high resolution. The rectangle's width has to come back unchanged as 3.
TEST_F(LoaderTest, AnEmptyHDSuffixMarksNoImageAsHighResolution)
{
    Dict doc = leveldoc::document(sg::SGArray::create());
    Dict preferences;
    preferences.set("SafeFrame", point(480, 320)).set("Device", 2);
    doc.set("ScenePreference", preferences);
    load(doc, false);
    LVSettings* settings = LVSettings::sharedInstance();
    EXPECT_EQ(settings->hdSuffix(), "");
    EXPECT_FALSE(settings->isHDImage("tiles.png"));
    EXPECT_FLOAT_EQ(settings->transformedTextureRect(sg::SGRect(1, 2, 3, 4), "tiles.png").size.width, 3);
    settings->setHDSuffix("-hd");
    // The suffix is matched in front of the file extension.
    EXPECT_TRUE(settings->isHDImage("tiles-hd.png"));
}

TEST_F(LoaderTest, MetresAndPoints)
{
    load(leveldoc::document(sg::SGArray::create()), false);
    // At 32 points per metre (1, 2) becomes (32, 64). Only the scale changes: y keeps its sign and
    // is not flipped, and pointsToMeters divides by the same ratio.
    const sg::SGPoint points = LevelLoader::metersToPoints(b2Vec2(1, 2));
    EXPECT_FLOAT_EQ(points.x, 32);
    EXPECT_FLOAT_EQ(points.y, 64);
    const b2Vec2 meters = LevelLoader::pointsToMeters(sg::SGPoint(64, 32));
    EXPECT_FLOAT_EQ(meters.x, 2);
    EXPECT_FLOAT_EQ(meters.y, 1);
}

// The document holds no nodes at all. A query for one node answers null, while a query for many
// answers an empty array, so callers may call count() without a check.
TEST_F(LoaderTest, WithoutAMainLayerQueriesAnswerNothing)
{
    Dict doc;
    doc.set("Author", "Tomas Verlin").set("CreatedWith", "LevelEditor");
    load(doc);
    EXPECT_EQ(loader->spriteWithUniqueName("a"), nullptr);
    EXPECT_EQ(loader->allSprites()->count(), 0u);
    EXPECT_EQ(loader->allLayers()->count(), 0u);
    EXPECT_EQ(loader->layerWithUniqueName("main"), nullptr);
    EXPECT_EQ(loader->allJoints()->count(), 0u);
    // Nothing can be compared after these two calls; the test passes if they return without a main
    // layer to work on.
    loader->setPaused(true);
    loader->removeAllPhysics();
}

TEST_F(LoaderTest, QueriesFindNodesByNameAndTag)
{
    // Like the layer tests, the tree has tagged sprites at each depth, but here the main layer
    // itself is tagged too, to show that the loader's layer queries include it.
    Dict deep = layerEntry("deep", array({spriteEntry("f", sheet, 7)}));
    Dict inner = layerEntry("inner", array({spriteEntry("e", sheet, 7), deep}));
    inner.set("Tag", 3);
    Dict main = layerEntry("main", array({spriteEntry("a", sheet, 7), spriteEntry("b", sheet, 1),
                                          leveldoc::batchEntry("tiles", sheet, array({spriteEntry("c", sheet, 7)})),
                                          inner}));
    main.set("Tag", 3);
    load(leveldoc::document(array({main})));
    ASSERT_NE(loader->mainLayer(), nullptr);
    EXPECT_EQ(loader->mainLayer()->getParent(), holder);
    EXPECT_TRUE(loader->mainLayer()->isMainLayer());
    EXPECT_EQ(loader->mainLayer()->parentLoader(), loader);
    EXPECT_NE(loader->spriteWithUniqueName("f"), nullptr);
    EXPECT_NE(loader->spriteWithUniqueName("c"), nullptr);
    // a, c, e and f carry tag 7. With b, which has tag 1, that makes the five sprites counted
    // next.
    EXPECT_EQ(loader->spritesWithTag(7)->count(), 4u);
    EXPECT_EQ(loader->allSprites()->count(), 5u);
    EXPECT_EQ(loader->layerWithUniqueName("main"), loader->mainLayer());
    EXPECT_NE(loader->layerWithUniqueName("inner"), nullptr);
    EXPECT_EQ(loader->layerWithUniqueName("deep"), nullptr) << "two levels below the main layer";
    // The main layer and its direct child "inner". The layer's own allLayers() leaves the layer
    // itself out, and "deep" lies too far down for both.
    EXPECT_EQ(loader->allLayers()->count(), 2u);
    EXPECT_EQ(loader->layersWithTag(3)->count(), 2u);
    EXPECT_NE(loader->batchWithUniqueName("tiles"), nullptr);
    // The link to the loader also reaches a sprite that sits inside a batch.
    EXPECT_EQ(loader->spriteWithUniqueName("c")->parentLoader(), loader);
}

// Pausing saves for each path whether it was running, and resuming restores that saved state, not
// simply "running". Pauses are therefore not counted or nested, and callers should pause once for
// each resume.
TEST_F(LoaderTest, PausingTwiceAndResumingOnceRestartsNothing)
{
    Dict moving = spriteEntry("mover", sheet, 0, 10, 300);
    Dict path;
    // Started at launch, so the sprite has a path node as soon as the level is built; cyclic, so
    // the movement has no end of its own.
    path.set("PathName", "track").set("PathSpeed", 1.0).flag("PathStartAtLaunch", true).flag("PathIsCyclic", true);
    moving.set("PathProperties", path);
    Dict main = layerEntry("main", array({leveldoc::pathEntry("track", {{10, 300}, {110, 300}}), moving}));
    load(leveldoc::document(array({main})));
    LVSprite* sprite = loader->spriteWithUniqueName("mover");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->pathNode(), nullptr) << "started at launch";
    EXPECT_FALSE(sprite->pathNode()->isPaused());

    loader->setPaused(true);
    EXPECT_TRUE(sprite->pathNode()->isPaused());
    loader->setPaused(false);
    EXPECT_FALSE(sprite->pathNode()->isPaused()) << "resumed";

    loader->setPaused(true);
    // The path is already paused here, so this call overwrites the saved "running" with "paused",
    // and the resume below restores exactly that.
    loader->setPaused(true);
    loader->setPaused(false);
    EXPECT_TRUE(sprite->pathNode()->isPaused()) << "the second pause saved that nothing ran";
}

TEST_F(LoaderTest, ParallaxEntriesTrackTheirSprites)
{
    Dict main = layerEntry("main", array({spriteEntry("hill", sheet), spriteEntry("cloud", sheet)}));
    Dict parallax;
    // The second entry names a sprite that is not in the level; it is left out and the node is
    // still made with the first one.
    parallax.set("UniqueName", "sky")
        .set("ZOrder", -5)
        .set("Sprites", array({Dict().set("SpriteName", "hill").set("RatioX", 0.5).set("RatioY", 0.0),
                               Dict().set("SpriteName", "nobody").set("RatioX", 1.0)}));
    load(leveldoc::document(array({main}), nullptr, array({parallax})));
    LVParallaxNode* node = loader->parallaxNodeWithUniqueName("sky");
    ASSERT_NE(node, nullptr);
    // The parallax node is placed in the application's layer, beside the main layer and not inside
    // it.
    EXPECT_EQ(node->getParent(), holder);
    EXPECT_EQ(node->getZOrder(), -5);
    EXPECT_EQ(node->spritesInNode()->count(), 1u) << "a missing sprite is not added";
    EXPECT_EQ(loader->allParallaxes()->count(), 1u);

    loader->setPaused(true);
    EXPECT_TRUE(node->isPaused());
    // The second argument asks for the tracked sprites to be removed as well: "hill" goes, while
    // "cloud", which the node never tracked, stays.
    loader->removeParallaxNode(node, true);
    // The node goes once nothing holds it: here the frame's pool did.
    sg::SGPoolManager::sharedPoolManager()->pop();
    // A new pool replaces the one just drained, so that objects made from here on have a pool to
    // go to. The node pointer must not be used after the drain.
    sg::SGPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(loader->parallaxNodeWithUniqueName("sky"), nullptr);
    EXPECT_EQ(loader->spriteWithUniqueName("hill"), nullptr) << "removed with its node";
    EXPECT_NE(loader->spriteWithUniqueName("cloud"), nullptr);
}

TEST_F(LoaderTest, SpritesAreMadeOnRequestFromTheDocument)
{
    Dict brick = spriteEntry("brick", sheet, 4);
    // The parent's name in the sprite's entry ties it to its batch, which is where the copy made
    // on request is put.
    brick.set("ParentName", "tiles");
    Dict main = layerEntry("main", array({leveldoc::batchEntry("tiles", sheet, array({brick})),
                                          spriteEntry("coin", sheet, 2)}));
    load(leveldoc::document(array({main})));
    LVSprite* coin = loader->createSpriteWithUniqueName("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getParent(), loader->mainLayer());
    // The request makes a second sprite from the stored entry, beside the one built with the
    // level, so the tag now finds two.
    EXPECT_EQ(loader->spritesWithTag(2)->count(), 2u);
    EXPECT_EQ(loader->createSpriteWithUniqueName("nobody"), nullptr);
    // The batch form refuses a sprite whose entry lies directly in a layer.
    EXPECT_EQ(loader->createBatchSpriteWithUniqueName("coin"), nullptr) << "not in a batch";
    LVSprite* second = loader->createBatchSpriteWithUniqueName("brick");
    ASSERT_NE(second, nullptr);
    // The copy joins the existing batch; no second batch is made for it.
    EXPECT_EQ(second->getParent(), loader->batchWithUniqueName("tiles"));
    EXPECT_EQ(loader->spritesWithTag(4)->count(), 2u);
}

TEST_F(LoaderTest, BatchSpritesByNameShareTheBatchOfTheirSheet)
{
    // A sheet document with one sheet of two sprites, and no batch for it in the level.
    auto info = [&](const std::string& name) {
        Dict texture;
        texture.set("Frame", rect(0, 0, 16, 16)).set("SpriteSize", point(16, 16))
            .set("Scale", point(1, 1)).set("Position", point(50, 50)).flag("IsDrawable", true);
        Dict entry;
        entry.set("SPSpriteName", name).set("SPSheetName", "props").set("SPSceneName", "props.sheet")
            .set("TextureProperties", texture);
        return entry;
    };
    // The sprites are kept under their names, which is how the requests below find them.
    Dict sprites;
    sprites.set("crate", info("crate")).set("barrel", info("barrel"));
    Dict sheetEntry;
    sheetEntry.set("SheetName", "props").set("SheetImage", sheet).set("Sheet_Sprites_Info", sprites);
    Dict document;
    document.set("SHEETS_INFO", array({sheetEntry})).set("SP_ANIMATIONS_LIST", sg::SGArray::create());
    // Registers the sheet document under the scene name the requests pass, so it has to happen
    // before the first of them.
    SPDocumentLoader::sharedInstance()->addDocument("props.sheet", document);
    load(leveldoc::document(array({layerEntry("main", sg::SGArray::create())})));

    // The first request makes the batch in the main layer and puts the sprite into it. Later
    // requests for the same sheet find that batch by its name.
    LVSprite* crate = loader->createBatchSpriteWithName("crate", "props", "props.sheet");
    ASSERT_NE(crate, nullptr);
    LVBatch* batch = loader->batchWithUniqueName("props");
    ASSERT_NE(batch, nullptr) << "the batch is named after the sheet";
    EXPECT_EQ(batch->getParent(), loader->mainLayer());
    EXPECT_EQ(crate->getParent(), batch);
    LVSprite* barrel = loader->createBatchSpriteWithName("barrel", "props", "props.sheet", 6);
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->getParent(), batch) << "the second sprite reuses the batch";
    EXPECT_EQ(barrel->getTag(), 6);
    EXPECT_EQ(loader->allBatches()->count(), 1u);
    // A name that is not in the sheet gives null.
    EXPECT_EQ(loader->createBatchSpriteWithName("nothing", "props", "props.sheet"), nullptr);
}

TEST_F(LoaderTest, ANestedLayerRemovedDuringAStepGoesAtTheNextDraw)
{
    Dict ball = spriteEntry("ball", sheet, 0, 100, 100);
    leveldoc::withBody(ball, 2);
    // y grows downwards in the document, so the floor at 140 lies 40 points below the ball at 100.
    // The body types are Box2D's numbers: 2 is dynamic and 0 is static.
    Dict floor = spriteEntry("floor", sheet, 0, 100, 140);
    leveldoc::withBody(floor, 0);
    Dict main = layerEntry("main", array({layerEntry("inner", sg::SGArray::create()), ball, floor}));
    load(leveldoc::document(array({main})));
    LVLayer* inner = loader->layerWithUniqueName("inner");
    ASSERT_NE(inner, nullptr);
    struct Remover : b2ContactListener
    {
        LVLayer* layer = nullptr;
        // Runs while the world is being stepped, when Box2D is locked and allows no body to be
        // destroyed. That is why a removal asked for here has to wait.
        void BeginContact(b2Contact*) override
        {
            if (layer) {
                layer->removeSelf();
                // Cleared after the first contact, so the layer is removed once and the loop below
                // can stop.
                layer = nullptr;
            }
        }
    } remover;
    remover.layer = inner;
    world.SetContactListener(&remover);
    // Steps until the contact has happened, for at most 120 steps or 2 s, so a ball that never
    // lands fails the test instead of hanging it.
    for (int i = 0; i < 120 && remover.layer; ++i) {
        world.Step(1.0f / 60, 8, 3);
    }
    // The world keeps a plain pointer to the listener, which is a local, so it is taken off before
    // it goes out of scope.
    world.SetContactListener(nullptr);
    ASSERT_EQ(remover.layer, nullptr) << "the ball reached the floor";
    EXPECT_NE(loader->layerWithUniqueName("inner"), nullptr) << "not inside the step";
    // Drawing the holder draws the main layer, and the main layer's draw carries out the waiting
    // removals.
    holder->visit();
    EXPECT_EQ(loader->layerWithUniqueName("inner"), nullptr) << "gone at the main layer's draw";
}

} // namespace

namespace {

// The device rules of the scene preferences, as a level document gets them.
TEST_F(LoaderTest, ScenePreferencesFollowTheDeviceRulesThroughTheLoader)
{
    struct Case
    {
        const char* name;
        float winWidth, winHeight, scale;
        float frameWidth, frameHeight;
        bool adjust;
        int device;
        float ratioX, offsetX, offsetY, meterRatio;
    };
    // The metre ratio grows with the ratio of the diagonals: 32 * 651.9 / 576.9 is about 36.2 for
    // a 568 x 320 window on a 480 x 320 frame. When both sides double, as in the second row, it
    // gives 64.
    const float wide = 32.0f * std::sqrt(568.0f * 568.0f + 320.0f * 320.0f) /
                       std::sqrt(480.0f * 480.0f + 320.0f * 320.0f);
    // With adjustment the large window keeps a whole ratio of 2 and centres the 960 x 640 picture,
    // leaving (1024 - 960) / 2 = 32 and (768 - 640) / 2 = 64 points. The 1136 pixel window, 568
    // points at scale 2, keeps ratio 1 and puts the whole margin of 568 - 480 = 88 points into the
    // x offset.
    const Case cases[] = {
        {"frame equals window", 480, 320, 1, 480, 320, false, 2, 1, 0, 0, 32},
        {"double window", 960, 640, 1, 480, 320, false, 2, 2, 0, 0, 64},
        {"large window adjusted", 1024, 768, 1, 480, 320, true, 2, 2, 32, 64, 64},
        {"large window, device 3", 1024, 768, 1, 480, 320, true, 3, 1, 32, 64, 64},
        {"1136 pixels adjusted", 568, 320, 2, 480, 320, true, 2, 1, 88, 0, 32},
        {"1136 pixels not adjusted", 568, 320, 2, 480, 320, false, 2, 568.0f / 480.0f, 0, 0, wide},
        // The diagonals' ratio overflows: the meter ratio every length divides by stays.
        {"tiny safe frame", 480, 320, 1, 1e-30f, 1e-30f, false, 2, 480e30f, 0, 0, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the shared settings before each row. Device adjustment is switched on by some
        // rows, and without the reset it would carry over into the later rows that expect it to be
        // off.
        LVSettings::sharedInstance()->resetForTests();
        // The window has to have its size before the loader is made, since the ratios are worked
        // out from it against the safe frame.
        leveltest::useWindow(c.winWidth, c.winHeight, c.scale);
        if (c.adjust) {
            LevelLoader::enableDeviceAdjustment();
        }
        Dict doc = leveldoc::document(sg::SGArray::create());
        doc.set("ScenePreference", Dict()
                                       .set("SafeFrame", point(c.frameWidth, c.frameHeight))
                                       .set("Device", c.device));
        auto* level = new LevelLoader(doc.get());
        LVSettings* settings = LVSettings::sharedInstance();
        EXPECT_FLOAT_EQ(settings->convertRatio().x, c.ratioX);
        EXPECT_FLOAT_EQ(settings->positionOffset().x, c.offsetX);
        EXPECT_FLOAT_EQ(settings->positionOffset().y, c.offsetY);
        EXPECT_FLOAT_EQ(LevelLoader::meterRatio(), c.meterRatio);
        level->release();
    }
    // Restores the window size that the other tests expect.
    leveltest::useWindow(480, 320);
}

TEST_F(LoaderTest, PixelsAndMetresTakeTheConvertRatio)
{
    // A design frame of half the window: 64 points per metre, 2 pixels per point in x.
    Dict doc = leveldoc::document(sg::SGArray::create());
    doc.set("ScenePreference", Dict().set("SafeFrame", point(240, 160)));
    load(doc, false);
    // 64 points per metre times 2 pixels per point gives 128. So 256 pixels are 2 m, and 2.5 m are
    // 320 pixels.
    EXPECT_FLOAT_EQ(LevelLoader::pixelsToMeterRatio(), 128);
    const b2Vec2 meters = LevelLoader::pixelToMeters(sg::SGPoint(256, -64));
    EXPECT_FLOAT_EQ(meters.x, 2);
    EXPECT_FLOAT_EQ(meters.y, -0.5f);
    const sg::SGPoint pixels = LevelLoader::metersToPixels(b2Vec2(1, 2.5f));
    EXPECT_FLOAT_EQ(pixels.x, 128);
    EXPECT_FLOAT_EQ(pixels.y, 320);
    // Points ignore the convert ratio.
    EXPECT_FLOAT_EQ(LevelLoader::metersToPoints(b2Vec2(1, 0)).x, 64);
}

TEST_F(LoaderTest, SpritesAreMadeByNameFromASheetDocument)
{
    Dict texture;
    texture.set("Frame", rect(0, 0, 16, 16)).set("SpriteSize", point(16, 16))
        .set("Scale", point(1, 1)).set("Position", point(50, 50)).flag("IsDrawable", true);
    Dict crate;
    crate.set("SPSpriteName", "crate").set("SPSheetName", "props").set("SPSceneName", "props.sheet")
        .set("SheetImage", sheet).set("TextureProperties", texture);
    Dict sheetEntry;
    sheetEntry.set("SheetName", "props").set("SheetImage", sheet)
        .set("Sheet_Sprites_Info", Dict().set("crate", crate));
    Dict document;
    document.set("SHEETS_INFO", array({sheetEntry})).set("SP_ANIMATIONS_LIST", sg::SGArray::create());
    SPDocumentLoader::sharedInstance()->addDocument("props.sheet", document);
    load(leveldoc::document(array({layerEntry("main", sg::SGArray::create())})));

    // A factory of its own for tag 9, to tell which form made the sprite.
    static int made = 0;
    // The counter is static so that the lambda can use it without a capture, which it needs to
    // pass as a plain function. Being static it would keep its value if the test ran twice in one
    // process, hence the reset.
    made = 0;
    // The layer form counts its calls and the batch form is the ordinary one, so the counter moves
    // only for sprites made outside a batch.
    LVCustomSpriteMgr::sharedInstance()->registerCustomSpriteClass(
        [](sg::SGDictionary* info) {
            ++made;
            return LVSprite::spriteWithDictionary(info);
        },
        &LVSprite::batchSpriteWithDictionary, 9);

    LVSprite* plain = loader->createSpriteWithName("crate", "props", "props.sheet");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getParent(), loader->mainLayer());
    EXPECT_EQ(made, 0) << "without a tag no factory is asked";
    // The size comes from the sheet entry's 16 x 16, which shows that the texture properties were
    // read.
    EXPECT_FLOAT_EQ(plain->getContentSize().width, 16);

    // The same request with a tag goes through that tag's factory, and the sprite carries the tag
    // afterwards.
    LVSprite* tagged = loader->createSpriteWithName("crate", "props", "props.sheet", 9);
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(tagged->getTag(), 9);
    EXPECT_EQ(tagged->getParent(), loader->mainLayer());
    EXPECT_EQ(loader->spritesWithTag(9)->count(), 1u);

    // A parent given by the caller takes the place of the main layer.
    LVSprite* elsewhere = loader->createSpriteWithName("crate", "props", "props.sheet", 9, holder);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(elsewhere->getParent(), holder);
    // An explicit null parent means the sprite is put nowhere and the caller places it, unlike
    // leaving the argument out, which means the main layer.
    LVSprite* loose = loader->createSpriteWithName("crate", "props", "props.sheet", nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getParent(), nullptr);

    EXPECT_EQ(loader->createSpriteWithName("nothing", "props", "props.sheet"), nullptr);
    EXPECT_EQ(loader->createSpriteWithName("nothing", "props", "props.sheet", 9), nullptr);
    // The two tagged requests that succeeded. The last request had tag 9 as well, but an unknown
    // sprite name is turned away before the factory is asked.
    EXPECT_EQ(made, 2);
}

// A joint and a sprite removed inside a contact callback wait for the next draw; the level
// goes first.
TEST_F(LoaderTest, ALoaderGoneWithRemovalsPendingTakesThemAlong)
{
    Dict ball = spriteEntry("ball", sheet, 0, 100, 100);
    leveldoc::withBody(ball, 2);
    Dict floor = spriteEntry("floor", sheet, 0, 100, 140);
    leveldoc::withBody(floor, 0);
    // Stands far to the side, so the ball meets only the floor; it gives the joint its second
    // body.
    Dict post = spriteEntry("post", sheet, 0, 400, 100);
    leveldoc::withBody(post, 0);
    Dict pin;
    pin.set("UniqueName", "pin").set("ObjectA", "post").set("ObjectB", "ball").set("Type", 8);
    load(leveldoc::document(array({layerEntry("main", array({ball, floor, post}))}), array({pin})));
    struct Remover : b2ContactListener
    {
        LevelLoader* loader = nullptr;
        void BeginContact(b2Contact*) override
        {
            if (loader) {
                // Both removals happen inside the locked step, so they are only marked, which
                // gives the count of 2 checked below. The joint is tied to the ball, so the two
                // waiting removals depend on each other.
                loader->jointWithUniqueName("pin")->removeSelf();
                loader->spriteWithUniqueName("ball")->removeSelf();
                loader = nullptr;
            }
        }
    } remover;
    remover.loader = loader;
    world.SetContactListener(&remover);
    for (int i = 0; i < 120 && remover.loader; ++i) {
        world.Step(1.0f / 60, 8, 3);
    }
    // Taken off while the listener still exists, because the world holds only a pointer to it.
    world.SetContactListener(nullptr);
    ASSERT_EQ(remover.loader, nullptr) << "the ball reached the floor";
    ASSERT_EQ(LVSettings::sharedInstance()->markedNodeCount(), 2u);

    // Released with no draw in between, so the marked joint and sprite are still waiting at this
    // point.
    loader->release();
    loader = nullptr;
    EXPECT_EQ(LVSettings::sharedInstance()->markedNodeCount(), 0u);
    EXPECT_EQ(LVSettings::sharedInstance()->activeBox2dWorld(), nullptr);
    // Runs the removal once more on purpose: had a mark survived the loader, this call would reach
    // a node that is gone.
    LVSettings::sharedInstance()->removeMarkedNodes();
    EXPECT_EQ(world.GetBodyCount(), 0);
}

// Every main layer of a document, and every node below them that holds a body, gives it up
// when the loader goes, before the frame's pool lets go of them.
TEST_F(LoaderTest, EveryMainLayerGivesUpItsBodiesWithTheLoader)
{
    Dict first = spriteEntry("first", sheet, 0, 100, 100);
    leveldoc::withBody(first, 2);
    Dict second = spriteEntry("second", sheet, 0, 200, 100);
    leveldoc::withBody(second, 0);
    sg::SGArray* children = array({second});
    // A curve whose control points coincide with its ends is a straight line along y 300. It is
    // here because a bezier holds a body too, and that body must go as well.
    children->addObject(LVLevelWriter::bezier("hill", {{{0, 300}, {0, 300}, {480, 300}, {480, 300}}},
                                              true, 0)
                            .get());
    load(leveldoc::document(
        array({layerEntry("one", array({first})), layerEntry("two", children)})));
    // The document has two main layers but the loader's link holds just one, so a teardown that
    // followed the link alone would miss "one".
    ASSERT_EQ(loader->mainLayer()->uniqueName(), "two") << "the link names the last";
    ASSERT_NE(loader->bezierWithUniqueName("hill"), nullptr);
    ASSERT_NE(loader->bezierWithUniqueName("hill")->getBody(), nullptr);
    // One body each for "first", "second" and the curve "hill".
    ASSERT_EQ(world.GetBodyCount(), 3);
    loader->release();
    loader = nullptr;
    // Checked before any pool is drained, so the bodies must have been destroyed by the loader and
    // not by the nodes' own end.
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_EQ(holder->getChildrenCount(), 0u) << "both layers left the application's layer";
    EXPECT_EQ(LVSettings::sharedInstance()->mainLayers()->count(), 0u);
}

// A document of more nodes than any level holds builds nothing; the sprites nested in
// batches count too.
TEST_F(LoaderTest, ADocumentOfTooManyNodesBuildsNothing)
{
    sg::SGArray* sprites = sg::SGArray::create();
    // The layer, the batch and the sprites: one past the cap.
    for (unsigned int i = 0; i + 1 < LevelLoader::kMaxNodes; ++i) {
        sprites->addObject(spriteEntry("s" + std::to_string(i), sheet).get());
    }
    Dict main = layerEntry("main", array({leveldoc::batchEntry("tiles", sheet, sprites)}));
    testing::internal::CaptureStdout();
    load(leveldoc::document(array({main})));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("the document holds more than " + std::to_string(LevelLoader::kMaxNodes) +
                           " nodes"),
              std::string::npos)
        << printed;
    // The refusal covers the whole document: no main layer and no partly built tree is left
    // behind.
    EXPECT_EQ(loader->mainLayer(), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

// Levels as large as real content makes load whole, with no line of refusal; one moving
// body past the limit is refused with its line, once, and the rest of the level is built.
TEST_F(LoaderTest, LargeLevelsLoadWholeAndTheLimitsHoldJustPastThem)
{
    struct Case
    {
        const char* what;
        int boxes;       // dynamic, in a grid, falling
        int decorations; // body-less sprites in one batch
        int bodies;      // made
        const char* logged;
    };
    const int pastMoving = LVBox2D::kMaxMovingBodies + 1;
    // Kept in a variable of its own because the table below stores only a pointer into its text.
    const std::string movingLine =
        "a world holds at most " + std::to_string(LVBox2D::kMaxMovingBodies) + " moving bodies";
    const Case cases[] = {
        {"3,000 falling boxes", 3000, 0, 3000, nullptr},
        {"a batch of 5,000 decorations", 0, 5000, 0, nullptr},
        {"one moving body past the limit", pastMoving, 0, LVBox2D::kMaxMovingBodies, movingLine.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sg::SGArray* children = sg::SGArray::create();
        // Lays the boxes out 200 to a row and 20 points apart; i / 200 is a whole-number division
        // that gives the row. Box 201 stands at (20, 20).
        for (int i = 0; i < c.boxes; ++i) {
            Dict box = spriteEntry("box" + std::to_string(i), sheet, 0, float(i % 200) * 20,
                                   float(i / 200) * 20);
            children->addObject(leveldoc::withBody(box, 2, 16).get());
        }
        if (c.decorations > 0) {
            sg::SGArray* decorations = sg::SGArray::create();
            for (int i = 0; i < c.decorations; ++i) {
                decorations->addObject(spriteEntry("deco" + std::to_string(i), sheet).get());
            }
            children->addObject(leveldoc::batchEntry("decorations", sheet, decorations).get());
        }
        testing::internal::CaptureStdout();
        load(leveldoc::document(array({layerEntry("main", children)})));
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(loader->mainLayer(), nullptr) << printed;
        // In the last case one box more than the limit is asked for, and exactly the limit is
        // made.
        EXPECT_EQ(world.GetBodyCount(), c.bodies);
        // Counts sprites and not bodies: the box whose body was refused is still in the level as a
        // sprite.
        EXPECT_EQ(loader->allSprites()->count(), unsigned(c.boxes + c.decorations));
        if (c.logged) {
            EXPECT_NE(printed.find(c.logged), std::string::npos) << printed;
            // The first and the last hit are the same place, so the line occurs once.
            EXPECT_EQ(printed.find(c.logged), printed.rfind(c.logged)) << "logged once";
        } else {
            EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
        }
        // Only the decorations case has this batch, so the check is skipped for the others.
        if (LVBatch* batch = loader->batchWithUniqueName("decorations")) {
            EXPECT_EQ(batch->allSprites()->count(), unsigned(c.decorations));
        }
        world.Step(1.0f / 60, 8, 3);
        loader->release();
        loader = nullptr;
        // Drains the pool after each case, so the thousands of nodes of one level are not kept
        // alive while the next is built.
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        EXPECT_EQ(world.GetBodyCount(), 0);
    }
}

// A hostile level: one sprite of 20,000 small boxes piled at 64 places. Its boxes are made
// until their overlapping pairs reach the world's budget; the rest are refused with one log
// line, and the first step pairs no more than the budget.
TEST_F(LoaderTest, ASpriteOfShapesPiledInOnePlaceIsCutToThePairBudget)
{
    sg::SGArray* shapes = sg::SGArray::create();
    for (int i = 0; i < 20000; ++i) {
        Dict shape;
        shape.set("Name", "bit").set("LVWidth", 3.0).set("LVHeight", 3.0).set("Density", 1.0);
        // The column is i % 8 and the row i / 8 % 8, so boxes 0, 64, 128 and so on share one
        // place. That is about 312 boxes at each of 64 places. The places are 60 points apart and
        // the boxes 3 wide, so different piles do not overlap.
        shape.set("LVShapePositionOffset", point(float(i % 8) * 60, float(i / 8 % 8) * 60));
        shapes->addObject(shape.get());
    }
    Dict physics;
    physics.set("Type", 0).set("SP_ComplexShapes", shapes);
    Dict pile = spriteEntry("pile", sheet);
    pile.set("PhysicProperties", physics);
    testing::internal::CaptureStdout();
    // Uncut, 64 piles of 312 boxes would make 64 * 312 * 311 / 2, more than 3 million pairs.
    load(leveldoc::document(array({layerEntry("main", array({pile}))})));
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string line = "pairs of overlapping fixtures";
    // Shows only the first 2000 characters on failure, in case the log holds a line for each
    // refused box.
    EXPECT_NE(printed.find(line), std::string::npos) << printed.substr(0, 2000);
    EXPECT_EQ(printed.find(line), printed.rfind(line)) << "logged once";
    LVSprite* sprite = loader->spriteWithUniqueName("pile");
    ASSERT_NE(sprite, nullptr);
    const long pairs = LVBox2D::overlappingPairCount(&world);
    EXPECT_LE(pairs, LVBox2D::kMaxOverlappingPairs);
    const size_t kept = sprite->fixtures().size();
    // The pairs in a pile grow with the square of its height: 60 boxes in each place give 64 * 60
    // * 59 / 2 = 113,280 pairs and 70 give 154,560. These two limits bracket where the budget has
    // to stop the building.
    EXPECT_GT(kept, 64u * 60) << "boxes are made up to the budget";
    EXPECT_LT(kept, 64u * 70);
    // Each pile's boxes pair with one another: 64 piles of kept / 64.
    const long perPile = long(kept / 64);
    // The division drops the remainder, so this is a lower bound for the count: with 4100 boxes
    // kept, 64 in each pile give 64 * 64 * 63 / 2 = 129,024 pairs, and the 4 left over only add to
    // them.
    EXPECT_GE(pairs, 64 * perPile * (perPile - 1) / 2);
    world.Step(1.0f / 60, 8, 3);
    // Box2D makes no contacts between fixtures of the same body, so the overlaps cost pairs in the
    // search but never reach the solver.
    EXPECT_EQ(world.GetContactCount(), 0) << "one body's fixtures never touch";
    loader->release();
    loader = nullptr;
}

} // namespace
