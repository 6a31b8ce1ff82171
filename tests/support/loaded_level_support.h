#pragma once

// A level document test with a world, the layer the loaded nodes go into and the loader. The
// loader goes first at the end of each test, and the world must then hold no body and no
// joint.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/layers/SGLayer.h"
#include "level/loader/LevelLoader.h"
#include "support/level_document_support.h"

namespace leveldoc {

class LoadedLevelTest : public LevelDocumentTest
{
protected:
    void SetUp() override
    {
        LevelDocumentTest::SetUp();
        holder = sg::SGLayer::create();
        holder->retain();
    }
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

    b2World world{b2Vec2(0, -10)};
    sg::SGLayer* holder = nullptr;
    LevelLoader* loader = nullptr;
};

} // namespace leveldoc
