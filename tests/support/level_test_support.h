#pragma once

// Shared helpers of the level runtime's tests: a window of any size without GL (the
// director answers its size), and a fixture that gives every test fresh level singletons.
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "level/base/LVSettings.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/touch/LVTouchMgr.h"
#include "level/writer/LVDocumentWriter.h"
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
    const std::string& folder() const { return m_folder; }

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
