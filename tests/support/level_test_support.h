#pragma once

// Shared helpers of the level runtime's tests: a window of any size without GL (the
// director answers its size), and a fixture that gives every test fresh level singletons.
#include <gtest/gtest.h>

#include "engine/scene/SGDirector.h"
#include "level/base/LVSettings.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/touch/LVTouchMgr.h"
#include "support/GLContext.h"

namespace leveltest {

class FakeWindow : public sg::SGDirectorBackend
{
public:
    explicit FakeWindow(sg::SGSize size) : m_size(size) {}
    bool isOpenGLReady() override { return false; }
    sg::SGSize getDesignResolutionSize() override { return m_size; }
    sg::SGSize getVisibleSize() override { return m_size; }
    sg::SGPoint getVisibleOrigin() override { return sg::SGPoint(); }
    void setViewPortInPoints(float, float, float, float) override {}
    void setTouchDelegate(sg::EGLTouchDelegate*) override {}
    void swapBuffers() override {}
    void end() override { delete this; }
    void setAlphaBlending(bool) override {}
    void setDepthTest(bool) override {}
    void setClearColor(float, float, float, float) override {}
    void clearBuffers() override {}

private:
    sg::SGSize m_size;
};

// A window of that size in points, with that content scale factor.
inline void useWindow(float width, float height, float scale = 1.0f)
{
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->setOpenGLView(nullptr);
    director->setContentScaleFactor(scale);
    director->setOpenGLView(new FakeWindow(sg::SGSize(width, height)));
}

class LevelTest : public ::testing::Test
{
protected:
    // Sprites need GL for their shader programs and textures.
    void SetUp() override
    {
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent()) << "no GL context";
        useWindow(480, 320);
        resetLevelSingletons();
    }
    void TearDown() override
    {
        resetLevelSingletons();
        sg::SGDirector* director = sg::SGDirector::sharedDirector();
        director->setOpenGLView(nullptr);
        director->setContentScaleFactor(1.0f);
    }
    static void resetLevelSingletons()
    {
        LVSettings::sharedInstance()->resetForTests();
        SPDocumentLoader::sharedInstance()->purge();
        LVTouchMgr::sharedInstance()->purge();
        LVCustomSpriteMgr::sharedInstance()->resetForTests();
    }
};

} // namespace leveltest
