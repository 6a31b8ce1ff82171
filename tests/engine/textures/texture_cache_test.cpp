// The texture cache: sharing by full path, loaders by file name, removal, reloading and
// the asynchronous loader with its per-frame hand-over.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/base/SGDictionary.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/images/SGImage.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/textures/SGTextureLoader.h"
#include "support/GLContext.h"

using sg::SGTexture2D;
using sg::SGTextureCache;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fixture(const char* name)
{
    std::ifstream in(std::string(PIBO_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 4 x 4 RGBA8888 version 2 PVR file with one level, or the full chain of three.
Bytes pvrFile(bool mipmaps = false)
{
    uint32_t data = mipmaps ? 64 + 16 + 4 : 64;
    Bytes b(52 + data, 0x7F);
    std::fill(b.begin(), b.begin() + 52, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    put(0, 52);
    put(4, 4);
    put(8, 4);
    put(16, 0x12);
    put(20, data);
    put(44, 0x21525650);
    return b;
}

void writeGzip(const std::string& path, const Bytes& bytes)
{
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, bytes.data(), unsigned(bytes.size()));
    gzclose(f);
}

// The ".sgz" wrapper: "SGZ!", compression 0, version 2, length, then a zlib stream.
void writeSgz(const std::string& path, const Bytes& bytes)
{
    uLongf size = compressBound(bytes.size());
    Bytes body(size);
    compress(body.data(), &size, bytes.data(), bytes.size());
    Bytes file = {'S', 'G', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    uint32_t n = uint32_t(bytes.size());
    file.insert(file.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), body.begin(), body.begin() + long(size));
    writeFile(path, file);
}

int threadCount()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stoi(line.substr(8));
        }
    }
    return -1;
}

// A joined thread can linger in the process's thread count for a moment after the join.
int threadCountSettlingTo(int expected)
{
    int count = threadCount();
    for (int i = 0; i < 400 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = threadCount();
    }
    return count;
}

// The count once it has held for 50 ms: a loader thread an earlier test joined may still be
// counted for a moment.
int settledThreadCount()
{
    int count = threadCount();
    for (int steady = 0, i = 0; steady < 10 && i < 400; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int now = threadCount();
        steady = now == count ? steady + 1 : 0;
        count = now;
    }
    return count;
}

// Records the textures handed to it, in order.
class Receiver : public sg::SGObject
{
public:
    void loaded(sg::SGObject* texture) { received.push_back(static_cast<SGTexture2D*>(texture)); }
    std::vector<SGTexture2D*> received;
};

class TextureCacheTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        sg::sgGLInvalidateStateCache();
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        char pattern[] = "/tmp/pibo-cache-XXXXXX";
        dir = mkdtemp(pattern);
        png = fixture("tiny.png");
        cache = new SGTextureCache();
    }
    void TearDown() override
    {
        cache->release();
        sg::SGShaderCache::purgeSharedShaderCache();
    }

    std::string file(const std::string& name, const Bytes& bytes)
    {
        std::string path = dir + "/" + name;
        writeFile(path, bytes);
        return path;
    }

    // Waits (up to 20 s, for loaded machines) until the loader has handed back n results.
    static void waitForResults(size_t n)
    {
        for (int i = 0; i < 4000 && sg::sgpTextureLoaderResultCount() < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(sg::sgpTextureLoaderResultCount(), n);
    }

    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            sg::SGDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        }
    }

    std::string dir;
    Bytes png;
    SGTextureCache* cache = nullptr;
};

} // namespace

TEST_F(TextureCacheTest, SharesByFullPathAndRemovesOnlyUnusedTextures)
{
    std::string a = file("a.png", png), b = file("b.png", png);
    SGTexture2D* first = cache->addImage(a.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage(a.c_str()), first);
    EXPECT_EQ(cache->textureForKey(a.c_str()), first);
    ASSERT_NE(cache->addImage(b.c_str()), nullptr);

    first->retain(); // a sprite holds it
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey(a.c_str()), first);
    EXPECT_EQ(cache->textureForKey(b.c_str()), nullptr);
    EXPECT_STREQ(cache->description(), "<SGTextureCache | Number of textures = 1>");

    sg::SGDictionary* snapshot = cache->snapshotTextures();
    EXPECT_EQ(snapshot->objectForKey(a), first);
    cache->removeTexture(first);
    EXPECT_EQ(cache->textureForKey(a.c_str()), nullptr);
    first->release();
}

TEST_F(TextureCacheTest, TheFileNameChoosesTheLoader)
{
    Bytes tiff = png; // decoders sniff the data; names pick the path
    mkdir((dir + "/tiles.pvr").c_str(), 0700);
    struct Case
    {
        std::string name;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"Hero.PNG", png, true},
        {"Hero.Png", png, true},
        {"tiles.pvr/inside.png", png, true}, // a folder name decides nothing
        {"atlas.pvr", pvrFile(), true},
        {"photo.pkm", Bytes(64, 0), false},
        {"broken.png", Bytes(64, 1), false},
        {"map.tif", tiff, true},
    };
    for (const Case& c : cases) {
        std::string path = file(c.name, c.bytes);
        SGTexture2D* texture = cache->addImage(path.c_str());
        EXPECT_EQ(texture != nullptr, c.loads) << c.name;
        // A failed load leaves nothing behind.
        EXPECT_EQ(cache->textureForKey(path.c_str()), texture) << c.name;
    }
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
}

// TGA images are read only for tile-map atlases: a texture asked of one, at once or through
// the loader thread, is refused with a line naming the file; ".tga" inside a name is not one.
TEST_F(TextureCacheTest, TGAImagesAreNamedAndGiveNoTexture)
{
    // A 1 x 1 true-colour TGA the atlas would read.
    const Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 9, 8, 7};
    const std::string said = " is a TGA image, which only a tile-map atlas reads; no texture";
    for (const char* name : {"map.tga", "Map.TGA"}) {
        const std::string path = file(name, tga);
        testing::internal::CaptureStdout();
        EXPECT_EQ(cache->addImage(path.c_str()), nullptr) << name;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(path + said), std::string::npos) << log;
        EXPECT_EQ(cache->textureForKey(path.c_str()), nullptr) << name;

        auto* receiver = new Receiver();
        testing::internal::CaptureStdout();
        cache->addImageAsync(path.c_str(), receiver, sg_callfuncO_selector(Receiver::loaded));
        log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(path + said), std::string::npos) << log;
        waitForResults(1);
        frames(2);
        EXPECT_TRUE(receiver->received.empty());
        receiver->release();
    }
    const std::string notTGA = file("notes.tga.png", png);
    testing::internal::CaptureStdout();
    EXPECT_NE(cache->addImage(notTGA.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("TGA"), std::string::npos);
}

TEST_F(TextureCacheTest, CompressedPVRFilesLoad)
{
    std::string gz = dir + "/atlas.pvr.gz", sgz = dir + "/Sheet.PVR.SGZ";
    writeGzip(gz, pvrFile());
    writeSgz(sgz, pvrFile());
    for (const std::string& path : {gz, sgz}) {
        SGTexture2D* texture = cache->addImage(path.c_str());
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_EQ(texture->getPixelsWide(), 4u);
        EXPECT_EQ(texture->getPixelFormat(), sg::kSGTexture2DPixelFormat_RGBA8888);
        EXPECT_NE(texture->getName(), 0u);
        EXPECT_FALSE(texture->hasMipmaps());
    }
    std::string mips = file("mips.pvr", pvrFile(true));
    SGTexture2D* chain = cache->addImage(mips.c_str());
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(chain->hasMipmaps());
    // Plain gzip data under a name without ".gz" is not a PVR file.
    std::string wrong = dir + "/plain.pvr";
    writeGzip(wrong, pvrFile());
    EXPECT_EQ(cache->addImage(wrong.c_str()), nullptr);
}

TEST_F(TextureCacheTest, ImagesInMemoryUnderKeysAndReloading)
{
    auto* image = new sg::SGImage();
    ASSERT_TRUE(image->initWithImageData(png.data(), png.size(), sg::SGImage::kFmtPng));
    std::string key = dir + "/key.png";
    SGTexture2D* keyed = cache->addUIImage(image, key.c_str());
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->addUIImage(nullptr, key.c_str()), keyed); // cached: the image is ignored
    SGTexture2D* owned = cache->addUIImage(image, nullptr);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->retainCount(), 1u);
    owned->release();
    // No image, no texture: nothing empty is cached.
    EXPECT_EQ(cache->addUIImage(nullptr, (dir + "/other.png").c_str()), nullptr);
    EXPECT_EQ(cache->textureForKey((dir + "/other.png").c_str()), nullptr);
    image->release();

    std::string path = file("reload.png", png);
    EXPECT_TRUE(cache->reloadTexture(path.c_str())); // not cached yet: added
    SGTexture2D* texture = cache->textureForKey(path.c_str());
    ASSERT_NE(texture, nullptr);
    GLuint oldName = texture->getName();
    EXPECT_TRUE(cache->reloadTexture(path.c_str()));
    EXPECT_EQ(cache->textureForKey(path.c_str()), texture);
    // The texture it replaced is gone from GL (unless GL handed its name out again).
    EXPECT_TRUE(texture->getName() == oldName || !glIsTexture(oldName));
    writeFile(path, Bytes(10, 0));
    EXPECT_FALSE(cache->reloadTexture(path.c_str()));
    cache->removeTextureForKey(path.c_str());
    EXPECT_EQ(cache->textureForKey(path.c_str()), nullptr);
}

TEST_F(TextureCacheTest, AsynchronousLoadsArriveOneFramePerImageInOrder)
{
    auto* receiver = new Receiver();
    std::string paths[] = {file("one.png", png), file("two.PNG", png), file("three.png", png)};
    unsigned before = cache->retainCount();
    for (const std::string& p : paths) {
        cache->addImageAsync(p.c_str(), receiver, sg_callfuncO_selector(Receiver::loaded));
    }
    EXPECT_GT(cache->retainCount(), before); // scheduled
    EXPECT_EQ(receiver->retainCount(), 4u);
    frames(1); // a new timer starts counting on its first tick
    waitForResults(3);
    for (size_t i = 0; i < 3; ++i) {
        frames(1);
        ASSERT_EQ(receiver->received.size(), i + 1);
        EXPECT_EQ(receiver->received[i], cache->textureForKey(paths[i].c_str()));
    }
    EXPECT_EQ(cache->retainCount(), before); // unscheduled after the third
    EXPECT_EQ(receiver->retainCount(), 1u);

    // Cached: answered before the call returns.
    cache->addImageAsync(paths[0].c_str(), receiver, sg_callfuncO_selector(Receiver::loaded));
    EXPECT_EQ(receiver->received.size(), 4u);
    receiver->release();
}

TEST_F(TextureCacheTest, DiscardedAsynchronousRequestsAreSettled)
{
    auto* receiver = new Receiver();
    // ".Png" and ".tif" load only synchronously; a missing file fails to decode.
    std::string paths[] = {file("Hero.Png", png), file("map.tif", png), dir + "/missing.png"};
    for (const std::string& p : paths) {
        cache->addImageAsync(p.c_str(), receiver, sg_callfuncO_selector(Receiver::loaded));
    }
    waitForResults(3);
    frames(4);
    EXPECT_TRUE(receiver->received.empty());
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(cache->retainCount(), 1u);
    receiver->release();
}

// A relative name that does not resolve stays relative, so the loader thread looks it up in
// the file utilities' full-path cache while the main thread fills and empties that cache.
TEST_F(TextureCacheTest, TheLoaderThreadSharesTheFullPathCacheSafely)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(dir);
    const std::string found = file("found.png", png);
    const size_t requests = 40;
    for (size_t i = 0; i < requests; ++i) {
        const std::string name = "nowhere-" + std::to_string(i) + ".png";
        cache->addImageAsync(name.c_str(), nullptr, nullptr);
        for (int j = 0; j < 20; ++j) {
            EXPECT_EQ(files->fullPathForFilename("found.png"), found);
            files->purgeCachedEntries();
        }
    }
    waitForResults(requests);
    frames(int(requests) + 1); // one result a frame
    EXPECT_EQ(sg::sgpTextureLoaderResultCount(), 0u);
    EXPECT_EQ(cache->textureForKey("nowhere-0.png"), nullptr);
    files->setSearchPaths(searchPaths);
}

TEST_F(TextureCacheTest, DestroyingTheCacheEndsTheLoaderThread)
{
    int threads = settledThreadCount();
    auto* other = new SGTextureCache();
    other->addImageAsync(file("t.png", png).c_str(), nullptr, nullptr);
    EXPECT_EQ(threadCount(), threads + 1);
    waitForResults(1);
    frames(2);
    other->release();
    EXPECT_EQ(threadCountSettlingTo(threads), threads);
}
