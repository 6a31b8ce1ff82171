// Sheet documents: read once per process, looked up by sheet, sprite and animation name,
// with the miss messages and the memory of the last answer.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_test_support.h"

namespace {

class SheetTest : public leveltest::LevelTest
{
protected:
    // A document with sheet "tiles" (sprites "grass" and "rock"), sheet "items" (sprite
    // "atom") and animation "spin".
    std::string written(const std::string& name, float grassWidth = 32)
    {
        LVDictBuilder tiles = LVSheetWriter::sheet("tiles", "tiles.png");
        LVSheetWriter::addSprite(tiles, "grass", LVSheetWriter::sprite("tiles", 0, 0, grassWidth, 16));
        LVSheetWriter::addSprite(tiles, "rock", LVSheetWriter::sprite("tiles", 32, 0, 16, 16));
        LVDictBuilder items = LVSheetWriter::sheet("items", "items.png");
        LVSheetWriter::addSprite(items, "atom", LVSheetWriter::sprite("items", 0, 0, 8, 8));
        LVDictBuilder spin = LVSheetWriter::animation("spin", "items", "items.png", 0.1f);
        spin.append(LVKey::Frames, LVSheetWriter::frame(0, 0, 8, 8, 1));
        LVDictBuilder document = LVSheetWriter::document();
        document.append(LVKey::SheetsInfo, tiles)
            .append(LVKey::SheetsInfo, items)
            .append(LVKey::AnimationsList, spin);
        return writeDocument(name, document);
    }
};

TEST_F(SheetTest, ADocumentIsReadOnceAndKept)
{
    std::string path = written("sheets_once.sheet");
    SPDocumentLoader* loader = SPDocumentLoader::sharedInstance();
    sg::SGDictionary* first = loader->dictionaryForAnimationNamed("spin", path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LVDictionaryStringForKey(first, LVKey::SheetName), "items");

    // Changing the file afterwards changes nothing: the document is not read again.
    written("sheets_once.sheet", 64);
    EXPECT_EQ(loader->dictionaryForAnimationNamed("spin", path), first);
    sg::SGDictionary* grass = loader->dictionaryForSpriteNamed("grass", "tiles", path);
    ASSERT_NE(grass, nullptr);
    sg::SGDictionary* texture = LVDictionaryDictionaryForKey(grass, LVKey::TextureProperties);
    EXPECT_FLOAT_EQ(LVDictionaryRectForKey(texture, LVKey::Frame).size.width, 32.0f);
}

TEST_F(SheetTest, MissesLogTheSceneNodesMessageThenTheLoaders)
{
    std::string path = written("sheets_miss.sheet");
    SPDocumentLoader* loader = SPDocumentLoader::sharedInstance();
    struct
    {
        const char* sprite;
        const char* sheet;
        const char* first;
    } cases[] = {
        {"grass", "nosheet", "Could not find sheet named nosheet"},
        {"nosprite", "tiles", "Info for sprite named nosprite could not be found in sheet named tiles"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(loader->dictionaryForSpriteNamed(c.sprite, c.sheet, path), nullptr);
        std::string out = testing::internal::GetCapturedStdout();
        std::string second = std::string("Could not find info for sprite named ") + c.sprite +
                             " in sheet name " + c.sheet + " in document name " + path;
        auto a = out.find(c.first);
        auto b = out.find(second);
        ASSERT_NE(a, std::string::npos) << out;
        ASSERT_NE(b, std::string::npos) << out;
        EXPECT_LT(a, b);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(loader->dictionaryForSheetNamed("nosheet", path), nullptr);
    EXPECT_EQ(loader->dictionaryForAnimationNamed("nospin", path), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not find info for sheet named nosheet in document name " + path),
              std::string::npos);
    EXPECT_NE(out.find("Could not find info for animation named nospin in document name " + path),
              std::string::npos);
}

TEST_F(SheetTest, AFailedLookupKeepsTheRememberedAnswer)
{
    std::string path = written("sheets_memory.sheet");
    SPDocumentLoader* loader = SPDocumentLoader::sharedInstance();
    sg::SGDictionary* rock = loader->dictionaryForSpriteNamed("rock", "tiles", path);
    ASSERT_NE(rock, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loader->dictionaryForSpriteNamed("lava", "tiles", path), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(loader->dictionaryForSpriteNamed("rock", "tiles", path), rock);
    EXPECT_NE(loader->dictionaryForSpriteNamed("grass", "tiles", path), rock);
    EXPECT_NE(loader->dictionaryForSheetNamed("items", path), nullptr);
}

TEST_F(SheetTest, SheetsOfTheSameNameInTwoDocumentsAreToldApart)
{
    std::string narrow = written("sheets_a.sheet", 10);
    std::string wide = written("sheets_b.sheet", 20);
    SPDocumentLoader* loader = SPDocumentLoader::sharedInstance();
    auto width = [&](const std::string& document) {
        sg::SGDictionary* grass = loader->dictionaryForSpriteNamed("grass", "tiles", document);
        sg::SGDictionary* texture = LVDictionaryDictionaryForKey(grass, LVKey::TextureProperties);
        return LVDictionaryRectForKey(texture, LVKey::Frame).size.width;
    };
    EXPECT_FLOAT_EQ(width(narrow), 10.0f);
    EXPECT_FLOAT_EQ(width(wide), 20.0f);
    EXPECT_FLOAT_EQ(width(narrow), 10.0f);
}

TEST_F(SheetTest, AnUnreadableOrIncompleteDocumentAnswersNothing)
{
    SPDocumentLoader* loader = SPDocumentLoader::sharedInstance();
    testing::internal::CaptureStdout();
    EXPECT_EQ(loader->dictionaryForSheetNamed("tiles", "missing.sheet"), nullptr);
    // A name that leaves the resource folders is not read.
    EXPECT_EQ(loader->dictionaryForSheetNamed("tiles", "../" + folder() + "x.sheet"), nullptr);
    // Lists of the wrong kind and entries that are not dictionaries are skipped.
    LVDictBuilder odd;
    odd.text(LVKey::SheetsInfo, "not a list");
    LVArrayBuilder animations;
    animations.addText("not a dictionary");
    odd.array(LVKey::AnimationsList, animations);
    loader->addDocument("odd", odd.get());
    EXPECT_EQ(loader->dictionaryForSheetNamed("tiles", "odd"), nullptr);
    EXPECT_EQ(loader->dictionaryForAnimationNamed("", "odd"), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("missing.sheet"), std::string::npos) << out;
    EXPECT_NE(out.find("leaves the resource folders"), std::string::npos) << out;
}

} // namespace
