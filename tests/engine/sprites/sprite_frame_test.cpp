/*
 * Checks how sprite sheets become cached frames, from the record formats and the choice of texture
 * to aliases, removal and reloading, and how frames convert between pixels and points. Most tests
 * load a sheet, either a fixture or one written to a temporary folder, and look its frames up by
 * name in the shared cache. The cache remembers which sheets it has loaded, so the fixture purges
 * it around each test and sheets written in one test get separate names. Failed loads are checked
 * through the captured standard output as well as the missing frames.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"
#include "support/platform_test_support.h"
#include "support/sprite_test_support.h"

using sg::SGPoint;
using sg::SGRect;
using sg::SGSize;
using sg::SGSpriteFrame;
using sg::SGSpriteFrameCache;

namespace {

const std::string kSprites = std::string(PIBO_FIXTURES_DIR) + "/sprites/";

bool same(const SGRect& a, const SGRect& b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

// Gives each test an empty frame cache and a folder to write sheets in. The purge comes both
// before and after a test, so frames left by other code cannot satisfy a lookup here and frames
// made here do not stay behind.
class SpriteFrameTest : public spritetest::DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        // Fetched after the purge, so that the pointer is to the instance the engine will use
        // during the test.
        cache = SGSpriteFrameCache::sharedSpriteFrameCache();
    }
    void TearDown() override
    {
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        // The scale belongs to the shared director, so a test that sets it to 2 would otherwise
        // change the geometry seen by later tests.
        sg::SGDirector::sharedDirector()->setContentScaleFactor(1.0f);
        DrawTest::TearDown();
    }

    // A sheet of one frame "f" with the given record, in the given format. Each test
    // process writes into a folder of its own: tests run side by side.
    std::string writeSheet(int format, const std::string& record)
    {
        // The counter gives each sheet written in a test its own name, so a new one is not taken
        // for a sheet already loaded.
        const std::string path = folder / ("sheet-" + std::to_string(written++) + ".plist");
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                               "<dict><key>metadata</key><dict><key>format</key><integer>"
                            << format
                            << "</integer></dict><key>frames</key><dict><key>f</key><dict>"
                            << record << "</dict></dict></dict></plist>";
        return path;
    }

    SGSpriteFrameCache* cache = nullptr;
    testsupport::TempFolder folder;
    int written = 0;
};

} // namespace

TEST_F(SpriteFrameTest, EachRecordFormatGivesPixelGeometry)
{
    // Shared by formats 1 and 2, which differ in whether they read the rotated key, and by the
    // unknown format 7 at the end, where a record that is otherwise good shows that the format
    // number alone causes the refusal.
    const std::string text = "<key>frame</key><string>{{1,2},{3,4}}</string>"
                             "<key>rotated</key><true/>"
                             "<key>offset</key><string>{5,-6}</string>"
                             "<key>sourceSize</key><string>{7,8}</string>";
    struct Case
    {
        int format;
        std::string record;
        bool rotated;
    };
    // Four spellings of the same frame: rectangle (1, 2, 3, 4), offset (5, -6), original size 7 x
    // 8. In format 0 the original width is -7 and must come out as 7. In format 3 the texture
    // rectangle gives only the origin; its 30 x 40 differs from the sprite size 3 x 4 to show
    // which one is used.
    const Case cases[] = {
        {0,
         "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>3</real>"
         "<key>height</key><real>4</real><key>offsetX</key><real>5</real>"
         "<key>offsetY</key><real>-6</real><key>originalWidth</key><integer>-7</integer>"
         "<key>originalHeight</key><integer>8</integer>",
         false},
        {1, text, false},
        {2, text, true},
        {3,
         "<key>spriteSize</key><string>{3,4}</string><key>spriteOffset</key><string>{5,-6}</string>"
         "<key>spriteSourceSize</key><string>{7,8}</string>"
         "<key>textureRect</key><string>{{1,2},{30,40}}</string>"
         "<key>textureRotated</key><true/>",
         true},
    };
    sg::SGTexture2D* texture = spritetest::cellsTexture();
    for (const Case& c : cases) {
        // Every sheet calls its frame "f", and a loaded sheet does not replace a cached frame, so
        // the previous one has to go first.
        cache->removeSpriteFrames();
        cache->addSpriteFramesWithFile(writeSheet(c.format, c.record).c_str(), texture);
        SGSpriteFrame* frame = cache->spriteFrameByName("f");
        ASSERT_NE(frame, nullptr) << "format " << c.format;
        EXPECT_TRUE(same(frame->getRectInPixels(), SGRect(1, 2, 3, 4))) << "format " << c.format;
        EXPECT_TRUE(frame->getOffsetInPixels().equals(SGPoint(5, -6))) << "format " << c.format;
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(SGSize(7, 8))) << "format " << c.format;
        EXPECT_EQ(frame->isRotated(), c.rotated) << "format " << c.format;
        EXPECT_EQ(frame->getTexture(), texture);
    }

    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(writeSheet(7, text).c_str(), texture);
    EXPECT_EQ(cache->spriteFrameByName("f"), nullptr) << "unknown formats are not read";
}

TEST_F(SpriteFrameTest, PixelsBecomePointsByTheContentScale)
{
    sg::SGDirector::sharedDirector()->setContentScaleFactor(2.0f);
    // This form of the creator takes pixels, so at a scale of 2 the points are half: x = 10 / 2 =
    // 5 and width = 30 / 2 = 15. Geometry needs no texture, hence the null.
    SGSpriteFrame* frame = SGSpriteFrame::createWithTexture(nullptr, SGRect(10, 20, 30, 40), false,
                                                            SGPoint(4, -2), SGSize(50, 60));
    EXPECT_TRUE(same(frame->getRect(), SGRect(5, 10, 15, 20)));
    EXPECT_TRUE(frame->getOffset().equals(SGPoint(2, -1)));
    EXPECT_TRUE(frame->getOriginalSize().equals(SGSize(25, 30)));

    // setRect() takes points, so the pixels are doubled: (1, 1, 2, 2) becomes (2, 2, 4, 4).
    frame->setRect(SGRect(1, 1, 2, 2));
    EXPECT_TRUE(same(frame->getRectInPixels(), SGRect(2, 2, 4, 4)));
    // The short form of the creator takes points, unlike the long one above, and uses the
    // rectangle's size as the original size: 3 x 4 points become 6 x 8 pixels.
    SGSpriteFrame* points = SGSpriteFrame::createWithTexture(nullptr, SGRect(1, 2, 3, 4));
    EXPECT_TRUE(same(points->getRectInPixels(), SGRect(2, 4, 6, 8)));
    EXPECT_TRUE(points->getOriginalSizeInPixels().equals(SGSize(6, 8)));

    auto* copy = static_cast<SGSpriteFrame*>(frame->copy());
    EXPECT_TRUE(same(copy->getRectInPixels(), frame->getRectInPixels()));
    EXPECT_TRUE(copy->getOffsetInPixels().equals(frame->getOffsetInPixels()));
    // copy() hands its caller a reference, which has to be given back here.
    copy->release();
}

TEST_F(SpriteFrameTest, SheetsLoadOnceWithAliasesAndKeepCachedFrames)
{
    const std::string sheet = kSprites + "cells.plist";
    SGSpriteFrame* mine = SGSpriteFrame::createWithTexture(nullptr, SGRect(0, 0, 1, 1));
    // Takes the name before the sheet is loaded, to make it clash with one of the sheet's own
    // entries.
    cache->addSpriteFrame(mine, "red.png");
    cache->addSpriteFramesWithFile(sheet.c_str());
    EXPECT_EQ(cache->spriteFrameByName("red.png"), mine) << "a sheet never replaces a frame";
    EXPECT_EQ(cache->spriteFrameByName("first"), nullptr) << "nor adds that entry's aliases";

    SGSpriteFrame* green = cache->spriteFrameByName("green.png");
    ASSERT_NE(green, nullptr);
    sg::SGTexture2D* texture = green->getTexture();
    ASSERT_NE(texture, nullptr);
    // The sheet was loaded without a texture argument, so this 16 pixel wide image was found from
    // the sheet itself.
    EXPECT_EQ(texture->getPixelsWide(), 16u);
    EXPECT_TRUE(same(green->getRectInPixels(), SGRect(8, 0, 8, 8)));

    // The loader remembers the sheet until frames go without knowing their file.
    cache->removeSpriteFramesFromTexture(texture);
    EXPECT_EQ(cache->spriteFrameByName("green.png"), nullptr);
    cache->addSpriteFramesWithFile(sheet.c_str());
    EXPECT_EQ(cache->spriteFrameByName("green.png"), nullptr);
    cache->removeSpriteFramesFromFile(sheet.c_str());
    // With the test's own frame gone, the sheet's entry of that name can come in on the next load,
    // and its aliases "first" and "r" with it.
    cache->removeSpriteFrameByName("red.png");
    cache->addSpriteFramesWithFile(sheet.c_str());
    ASSERT_NE(cache->spriteFrameByName("green.png"), nullptr);

    SGSpriteFrame* red = cache->spriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(cache->spriteFrameByName("first"), red);
    EXPECT_EQ(cache->spriteFrameByName("r"), red);
    // Removing by an alias removes the frame it stands for, so the real name and the second alias
    // stop working too.
    cache->removeSpriteFrameByName("first");
    EXPECT_EQ(cache->spriteFrameByName("red.png"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("first"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("r"), nullptr) << "the other alias finds nothing";
}

TEST_F(SpriteFrameTest, UnusedFramesGoAndHeldOnesStay)
{
    cache->addSpriteFramesWithFile((kSprites + "cells.plist").c_str());
    SGSpriteFrame* held = cache->spriteFrameByName("column.png");
    ASSERT_NE(held, nullptr);
    // A frame counts as used when something besides the cache holds a reference. This one does;
    // green.png has only the cache's.
    held->retain();
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName("column.png"), held);
    EXPECT_EQ(cache->spriteFrameByName("green.png"), nullptr);
    // Once some of its frames are dropped the sheet no longer counts as loaded, so loading it
    // again can bring them back.
    EXPECT_FALSE(cache->isFileLoaded(kSprites + "cells.plist"));
    held->release();
}

// The default texture name used to be cut at the last dot anywhere in the sheet's name, so
// "a.b/sheet" looked for "a.png".
TEST_F(SpriteFrameTest, DefaultTextureNameLooksAtTheFileNameOnly)
{
    // The sheet's name has no extension, and its only dot is in the folder "a.b". The image must
    // therefore be looked up as "a.b/sheet.png".
    cache->addSpriteFramesWithFile((kSprites + "a.b/sheet").c_str());
    SGSpriteFrame* frame = cache->spriteFrameByName("cut");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->getTexture(), nullptr);
}

TEST_F(SpriteFrameTest, FramesByFileNameFetchTheirTextureEachTime)
{
    const std::string image = kSprites + "cells.png";
    SGSpriteFrame* frame = SGSpriteFrame::create(image.c_str(), SGRect(0, 0, 8, 8));
    sg::SGTexture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    // Counted after the first fetch, so that a second fetch adding a reference would show as a
    // higher number.
    const unsigned int held = texture->retainCount();
    EXPECT_EQ(frame->getTexture(), texture);
    EXPECT_EQ(texture->retainCount(), held) << "the frame keeps no reference";

    // A missing image does not stop the frame from being made; only its texture comes out null.
    EXPECT_EQ(SGSpriteFrame::create((kSprites + "none.png").c_str(), SGRect())->getTexture(),
              nullptr);
}

// The smallest integer has no magnitude as an int; the original size still comes out
// as one.
TEST_F(SpriteFrameTest, ExtremeOriginalSizesStayMagnitudes)
{
    cache->addSpriteFramesWithFile(
        writeSheet(0, "<key>width</key><real>3</real><key>height</key><real>4</real>"
                      "<key>originalWidth</key><integer>-2147483648</integer>"
                      "<key>originalHeight</key><integer>2147483647</integer>")
            .c_str(),
        spritetest::cellsTexture());
    SGSpriteFrame* frame = cache->spriteFrameByName("f");
    ASSERT_NE(frame, nullptr);
    // Negating -2147483648 as a 32-bit int would overflow, so the magnitude has to be taken in a
    // wider type. As a float it is exact, being a power of two, while 2147483647 below rounds to
    // that same value.
    EXPECT_FLOAT_EQ(frame->getOriginalSizeInPixels().width, 2147483648.0f);
    EXPECT_FLOAT_EQ(frame->getOriginalSizeInPixels().height, 2147483647.0f);
}

// A sheet's texture name is taken beside the sheet and may not leave the folders
// resources come from, even to reach an image that exists.
TEST_F(SpriteFrameTest, TextureNamesLeavingTheResourceFoldersAreRefused)
{
    // Joined with one more "../" below, this climbs two levels from the temporary folder and then
    // goes down to the fixture image. That only works where the folder lies two levels deep, which
    // the existence check in the loop confirms.
    const std::string climb = ".." + std::string(PIBO_FIXTURES_DIR) + "/sprites/cells.png";
    const std::string path = folder / "sheet.plist";
    for (const std::string& image : {"../" + climb, std::string("/etc/passwd")}) {
        // Both rounds rewrite the same path, so the second relies on the refused sheet not being
        // remembered as loaded.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                               "<dict><key>metadata</key><dict><key>format</key><integer>1"
                               "</integer><key>textureFileName</key><string>"
                            << image
                            << "</string></dict><key>frames</key><dict><key>f</key><dict>"
                               "<key>frame</key><string>{{0,0},{8,8}}</string></dict></dict>"
                               "</dict></plist>";
        // The climbing path must reach a real image; otherwise the frame would be absent merely
        // because the file is missing, and the refusal would go untested.
        ASSERT_TRUE(std::filesystem::exists(folder / ("../" + climb)));
        testing::internal::CaptureStdout();
        cache->addSpriteFramesWithFile(path.c_str());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(cache->spriteFrameByName("f"), nullptr) << image;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
    }
}

// A sheet whose texture cannot be loaded gives no frames and one log line naming the sheet
// and the image, whether the image is missing or in a form the engine does not read, and
// whether the sheet names it, its name gives it, or the caller does.
TEST_F(SpriteFrameTest, ASheetWithoutItsTextureIsNamed)
{
    const std::string record = "<key>frame</key><string>{{0,0},{8,8}}</string>";
    const std::string notAnImage = folder / "cells.dds";
    // The file exists but holds no readable image, which separates the "is not an image" message
    // from the "is missing" one.
    std::ofstream(notAnImage) << "DDS |not read by this engine";
    // Like writeSheet(), but the metadata names a texture, which is looked up beside the sheet. It
    // shares the counter, so names stay distinct within the test.
    auto sheetNaming = [&](const std::string& texture) {
        const std::string path = folder / ("named-" + std::to_string(written++) + ".plist");
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                               "<dict><key>metadata</key><dict><key>format</key><integer>1"
                               "</integer><key>textureFileName</key><string>"
                            << texture << "</string></dict><key>frames</key><dict><key>f</key>"
                            << "<dict>" << record << "</dict></dict></dict></plist>";
        return path;
    };
    struct Case
    {
        std::string sheet;
        std::string texture; // given by the caller; empty for the one-argument loader
        std::string image;   // named in the log
        const char* why;
    };
    const std::string unnamed = writeSheet(1, record);
    // Drops the six characters of ".plist" and adds ".png", as the loader does for a sheet that
    // names no texture: "sheet-0.plist" gives "sheet-0.png".
    const std::string beside = unnamed.substr(0, unnamed.size() - 6) + ".png";
    const std::string missing = sheetNaming("lost.png");
    const std::string unreadable = sheetNaming("cells.dds");
    // The unnamed sheet appears three times. That works because a failed load is not remembered,
    // which the isFileLoaded() check in the loop confirms each time.
    const Case cases[] = {
        {unnamed, "", beside, "is missing"},
        {missing, "", folder / "lost.png", "is missing"},
        {unreadable, "", notAnImage, "is not an image the engine reads"},
        {unnamed, folder / "gone.png", folder / "gone.png", "is missing"},
        {unnamed, notAnImage, notAnImage, "is not an image the engine reads"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        if (c.texture.empty())
            cache->addSpriteFramesWithFile(c.sheet.c_str());
        else
            cache->addSpriteFramesWithFile(c.sheet.c_str(), c.texture.c_str());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(cache->spriteFrameByName("f"), nullptr);
        EXPECT_FALSE(cache->isFileLoaded(c.sheet));
        // One newline means exactly one line, so a message repeated or added by a lower layer
        // would fail here.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("sheet " + c.sheet + " gives no frames: its texture " + c.image + " " +
                           c.why),
                  std::string::npos)
            << log;
    }
    // A sheet whose texture loads says nothing.
    testing::internal::CaptureStdout();
    // Must print nothing at all, so the message stays a sign of a sheet that gave no frames.
    cache->addSpriteFramesWithFile((kSprites + "cells.plist").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(cache->spriteFrameByName("red.png"), nullptr);
}
