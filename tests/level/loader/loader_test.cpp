// The level document loader: reading a document, building it into a layer and a world with
// progress reports, the queries, pausing, sprites made afterwards, and teardown.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayer.h"
#include "level/base/LVSettings.h"
#include "level/joints/LVJoint.h"
#include "level/loader/LevelLoader.h"
#include "level/nodes/LVBatch.h"
#include "level/nodes/LVLayer.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/sprites/LVPathNode.h"
#include "level/sprites/LVSprite.h"
#include "level/sheets/SPDocumentLoader.h"
#include "support/level_document_support.h"

using leveldoc::Dict;
using leveldoc::array;
using leveldoc::layerEntry;
using leveldoc::point;
using leveldoc::rect;
using leveldoc::spriteEntry;

namespace {

class ProgressRecorder : public sg::SGObject
{
public:
    void progress(float value) { values.push_back(value); }
    std::vector<float> values;
};

class LoaderTest : public leveldoc::LevelDocumentTest
{
protected:
    void TearDown() override
    {
        if (loader) {
            loader->release();
        }
        // What the frame's pool still holds goes as it would at the end of the frame.
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        EXPECT_EQ(world.GetBodyCount(), 0) << "teardown leaves no body";
        EXPECT_EQ(world.GetJointCount(), 0) << "teardown leaves no joint";
        holder->release();
        LevelDocumentTest::TearDown();
    }
    void SetUp() override
    {
        LevelDocumentTest::SetUp();
        holder = sg::SGLayer::create();
        holder->retain();
    }
    LevelLoader* load(sg::SGDictionary* document, bool build = true)
    {
        loader = new LevelLoader(document);
        if (build) {
            loader->addObjectsToWorld(&world, holder);
        }
        return loader;
    }

    b2World world{b2Vec2(0, -10)};
    sg::SGLayer* holder = nullptr;
    LevelLoader* loader = nullptr;
};

TEST_F(LoaderTest, ProgressIsReportedAtEachStageInOrder)
{
    loader = new LevelLoader(leveldoc::document(sg::SGArray::create()).get());
    ProgressRecorder recorder;
    loader->registerLoadingProgressObserver(
        &recorder, static_cast<LVLoadingProgressSelector>(&ProgressRecorder::progress));
    loader->addObjectsToWorld(&world, holder);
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
        EXPECT_EQ(printed.find(message, at == std::string::npos ? 0 : at + 1), std::string::npos)
            << "logged once";
        reader->addObjectsToWorld(&world, holder);
        EXPECT_NE(reader->layerWithUniqueName("main"), nullptr);
        reader->release();
    }
}

TEST_F(LoaderTest, ScenePreferencesSetTheRatiosAndTheClearColour)
{
    Dict doc = leveldoc::document(sg::SGArray::create());
    Dict preferences;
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
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_NEAR(clear[0], 0.2f, 1e-6);
    EXPECT_NEAR(clear[1], 0.4f, 1e-6);
    EXPECT_NEAR(clear[2], 0.6f, 1e-6);
    EXPECT_NEAR(clear[3], 1.0f, 1e-6);
    glClearColor(0, 0, 0, 1);

    // A design frame half the window's size doubles the ratios.
    auto* half = new LevelLoader(
        Dict(doc).set("ScenePreference", Dict().set("SafeFrame", point(240, 160))).get());
    EXPECT_FLOAT_EQ(LVSettings::sharedInstance()->convertRatio().x, 2);
    EXPECT_FLOAT_EQ(LevelLoader::meterRatio(), 64);
    half->release();
}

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
    EXPECT_TRUE(settings->isHDImage("tiles-hd.png"));
}

TEST_F(LoaderTest, MetresAndPoints)
{
    load(leveldoc::document(sg::SGArray::create()), false);
    const sg::SGPoint points = LevelLoader::metersToPoints(b2Vec2(1, 2));
    EXPECT_FLOAT_EQ(points.x, 32);
    EXPECT_FLOAT_EQ(points.y, 64);
    const b2Vec2 meters = LevelLoader::pointsToMeters(sg::SGPoint(64, 32));
    EXPECT_FLOAT_EQ(meters.x, 2);
    EXPECT_FLOAT_EQ(meters.y, 1);
}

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
    loader->setPaused(true);
    loader->removeAllPhysics();
}

TEST_F(LoaderTest, QueriesFindNodesByNameAndTag)
{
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
    EXPECT_EQ(loader->spritesWithTag(7)->count(), 4u);
    EXPECT_EQ(loader->allSprites()->count(), 5u);
    EXPECT_EQ(loader->layerWithUniqueName("main"), loader->mainLayer());
    EXPECT_NE(loader->layerWithUniqueName("inner"), nullptr);
    EXPECT_EQ(loader->layerWithUniqueName("deep"), nullptr) << "two levels below the main layer";
    EXPECT_EQ(loader->allLayers()->count(), 2u);
    EXPECT_EQ(loader->layersWithTag(3)->count(), 2u);
    EXPECT_NE(loader->batchWithUniqueName("tiles"), nullptr);
    EXPECT_EQ(loader->spriteWithUniqueName("c")->parentLoader(), loader);
}

TEST_F(LoaderTest, PausingTwiceAndResumingOnceRestartsNothing)
{
    Dict moving = spriteEntry("mover", sheet, 0, 10, 300);
    Dict path;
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
    loader->setPaused(true);
    loader->setPaused(false);
    EXPECT_TRUE(sprite->pathNode()->isPaused()) << "the second pause saved that nothing ran";
}

TEST_F(LoaderTest, ParallaxEntriesTrackTheirSprites)
{
    Dict main = layerEntry("main", array({spriteEntry("hill", sheet), spriteEntry("cloud", sheet)}));
    Dict parallax;
    parallax.set("UniqueName", "sky")
        .set("ZOrder", -5)
        .set("Sprites", array({Dict().set("SpriteName", "hill").set("RatioX", 0.5).set("RatioY", 0.0),
                               Dict().set("SpriteName", "nobody").set("RatioX", 1.0)}));
    load(leveldoc::document(array({main}), nullptr, array({parallax})));
    LVParallaxNode* node = loader->parallaxNodeWithUniqueName("sky");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), holder);
    EXPECT_EQ(node->getZOrder(), -5);
    EXPECT_EQ(node->spritesInNode()->count(), 1u) << "a missing sprite is not added";
    EXPECT_EQ(loader->allParallaxes()->count(), 1u);

    loader->setPaused(true);
    EXPECT_TRUE(node->isPaused());
    loader->removeParallaxNode(node, true);
    // The node goes once nothing holds it: here the frame's pool did.
    sg::SGPoolManager::sharedPoolManager()->pop();
    sg::SGPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(loader->parallaxNodeWithUniqueName("sky"), nullptr);
    EXPECT_EQ(loader->spriteWithUniqueName("hill"), nullptr) << "removed with its node";
    EXPECT_NE(loader->spriteWithUniqueName("cloud"), nullptr);
}

TEST_F(LoaderTest, SpritesAreMadeOnRequestFromTheDocument)
{
    Dict brick = spriteEntry("brick", sheet, 4);
    brick.set("ParentName", "tiles");
    Dict main = layerEntry("main", array({leveldoc::batchEntry("tiles", sheet, array({brick})),
                                          spriteEntry("coin", sheet, 2)}));
    load(leveldoc::document(array({main})));
    LVSprite* coin = loader->createSpriteWithUniqueName("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getParent(), loader->mainLayer());
    EXPECT_EQ(loader->spritesWithTag(2)->count(), 2u);
    EXPECT_EQ(loader->createSpriteWithUniqueName("nobody"), nullptr);
    EXPECT_EQ(loader->createBatchSpriteWithUniqueName("coin"), nullptr) << "not in a batch";
    LVSprite* second = loader->createBatchSpriteWithUniqueName("brick");
    ASSERT_NE(second, nullptr);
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
    Dict sprites;
    sprites.set("crate", info("crate")).set("barrel", info("barrel"));
    Dict sheetEntry;
    sheetEntry.set("SheetName", "props").set("SheetImage", sheet).set("Sheet_Sprites_Info", sprites);
    Dict document;
    document.set("SHEETS_INFO", array({sheetEntry})).set("SP_ANIMATIONS_LIST", sg::SGArray::create());
    SPDocumentLoader::sharedInstance()->addDocument("props.sheet", document);
    load(leveldoc::document(array({layerEntry("main", sg::SGArray::create())})));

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
    EXPECT_EQ(loader->createBatchSpriteWithName("nothing", "props", "props.sheet"), nullptr);
}

TEST_F(LoaderTest, ANestedLayerRemovedDuringAStepGoesAtTheNextDraw)
{
    Dict ball = spriteEntry("ball", sheet, 0, 100, 100);
    leveldoc::withBody(ball, 2);
    Dict floor = spriteEntry("floor", sheet, 0, 100, 140);
    leveldoc::withBody(floor, 0);
    Dict main = layerEntry("main", array({layerEntry("inner", sg::SGArray::create()), ball, floor}));
    load(leveldoc::document(array({main})));
    LVLayer* inner = loader->layerWithUniqueName("inner");
    ASSERT_NE(inner, nullptr);
    struct Remover : b2ContactListener
    {
        LVLayer* layer = nullptr;
        void BeginContact(b2Contact*) override
        {
            if (layer) {
                layer->removeSelf();
                layer = nullptr;
            }
        }
    } remover;
    remover.layer = inner;
    world.SetContactListener(&remover);
    for (int i = 0; i < 120 && remover.layer; ++i) {
        world.Step(1.0f / 60, 8, 3);
    }
    world.SetContactListener(nullptr);
    ASSERT_EQ(remover.layer, nullptr) << "the ball reached the floor";
    EXPECT_NE(loader->layerWithUniqueName("inner"), nullptr) << "not inside the step";
    holder->visit();
    EXPECT_EQ(loader->layerWithUniqueName("inner"), nullptr) << "gone at the main layer's draw";
}

} // namespace
