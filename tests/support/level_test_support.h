#pragma once

// Shared helpers of the level runtime's tests: a window of any size without GL (the
// director answers its size), and a fixture that gives every test fresh level singletons.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include "tools/png-file/PngFile.h"

#include "engine/base/SGAutoreleasePool.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTextureCache.h"
#include "level/base/LVSettings.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/touch/LVTouchMgr.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/GLContext.h"
#include "support/backend_test_support.h"

namespace leveltest {

using FakeWindow = pibo::test::FakeBackend;

// A window of that size in points, with that content scale factor.
inline void useWindow(float width, float height, float scale = 1.0f)
{
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->setOpenGLView(nullptr);
    director->setContentScaleFactor(scale);
    director->setOpenGLView(new FakeWindow(sg::SGSize(width, height)));
    // Touch points convert through the projection: a flat one maps them exactly.
    director->setProjection(sg::kSGDirectorProjection2D);
}

class LevelTest : public ::testing::Test
{
protected:
    // Sprites need GL for their shader programs and textures.
    void SetUp() override
    {
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent()) << "no GL context";
        // Textures are checked against the GPU's maximum size.
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        sg::SGPoolManager::sharedPoolManager()->push();
        useWindow(480, 320);
        resetLevelSingletons();
        m_folder = testing::TempDir() + "pibo_level_" + std::to_string(getpid()) + "/";
        mkdir(m_folder.c_str(), 0700);
        sg::SGFileUtils::sharedFileUtils()->addSearchPath(m_folder);
    }
    void TearDown() override
    {
        for (const std::string& name : m_written) {
            std::remove((m_folder + name).c_str());
        }
        sg::SGFileUtils::sharedFileUtils()->removeSearchPath(m_folder);
        sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
        rmdir(m_folder.c_str());
        resetLevelSingletons();
        // Images of one name differ from test to test.
        sg::SGTextureCache::sharedTextureCache()->removeAllTextures();
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGDirector* director = sg::SGDirector::sharedDirector();
        director->setOpenGLView(nullptr);
        director->setContentScaleFactor(1.0f);
    }
    // Writes the document into the test's resource folder; answers the name to find it by.
    std::string writeDocument(const std::string& name, const LVDictBuilder& document)
    {
        EXPECT_TRUE(LVWriteDocument(document, m_folder + name)) << name;
        m_written.push_back(name);
        sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
        return name;
    }
    // Any bytes as a file of the test's resource folder.
    std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        FILE* file = std::fopen((m_folder + name).c_str(), "wb");
        EXPECT_NE(file, nullptr) << name;
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        m_written.push_back(name);
        sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
        return name;
    }
    // A PNG of that size in one colour (RGBA), in the test's resource folder.
    std::string writeImage(const std::string& name, int width, int height,
                           std::array<unsigned char, 4> color = {255, 255, 255, 255})
    {
        std::string path = m_folder + name;
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * size_t(height) * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            std::copy(color.begin(), color.end(), pixels.begin() + i);
        }
        EXPECT_TRUE(pibo::png::write(path, width, height, pixels)) << name;
        m_written.push_back(name);
        sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
        return name;
    }
    const std::string& folder() const { return m_folder; }
    // Releases what the current frame autoreleased, as the end of a frame does.
    static void drainPool()
    {
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
    }

    static void resetLevelSingletons()
    {
        LVSettings::sharedInstance()->resetForTests();
        SPDocumentLoader::sharedInstance()->purge();
        LVTouchMgr::sharedInstance()->purge();
        LVCustomSpriteMgr::sharedInstance()->resetForTests();
    }

private:
    std::string m_folder;
    std::vector<std::string> m_written;
};

} // namespace leveltest
