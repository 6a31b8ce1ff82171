// The saved progress reads the catalogue through an index: the current stage's strings
// and notices answer what the catalogue walk and the catalogue itself say, the index
// follows the catalogue when it changes, a look-up makes nothing whatever the
// catalogue's size, and a catalogue past the limits is cut with one log line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "game/user/user.h"
#include "game/user/user_test_support.h"

namespace {

using pibo::user;
using usertest::Fixture;
using usertest::Stage;
using usertest::World;

// The current stage as the walk reports it.
struct Current : user::visitor
{
    // The counts grow with every walk and nothing sets them back, so one visitor used for two
    // walks holds the sum of both. The strings stay empty as long as no record is marked current.
    void onStage(const user::stage_record& r) override
    {
        ++stages;
        if (r.current) {
            filename = r.filename;
            background = r.background;
        }
    }
    void onWorld(const user::world_record&) override { ++worlds; }
    unsigned int stages = 0;
    unsigned int worlds = 0;
    std::string filename;
    std::string background;
};

// Null comes back for a null list, an index past the end or an entry of another type, so callers
// can chain look-ups and test only the result.
sg::SGDictionary* dictionaryAt(sg::SGArray* list, unsigned int index)
{
    return list != nullptr && index < list->count()
               ? dynamic_cast<sg::SGDictionary*>(list->objectAtIndex(index))
               : nullptr;
}

// The notice as the catalogue holds it: the saved world's entry, the stage at the stage
// id's number in it.
std::string noticeIn(sg::SGDictionary* properties, unsigned int world, unsigned int stage,
                     const char* key)
{
    // Worlds and stages count from 1, so a 0 has no entry and the subtractions below would wrap
    // round. Id 200 gives stage number 0 and stops here. The world is the saved one, not the
    // hundreds of the stage id: world 1 with id 201 reads the first stage of world 1.
    if (world == 0 || stage % 100 == 0)
        return std::string();
    // A dynamic_cast of null or of another type gives null, so a wrong entry at one level empties
    // every level below it and the answer becomes the empty string.
    auto* worlds = dynamic_cast<sg::SGArray*>(properties->objectForKey("worlds"));
    sg::SGDictionary* w = dictionaryAt(worlds, world - 1);
    auto* stages = w != nullptr ? dynamic_cast<sg::SGArray*>(w->objectForKey("stages")) : nullptr;
    sg::SGDictionary* s = dictionaryAt(stages, stage % 100 - 1);
    auto* notices = s != nullptr ? dynamic_cast<sg::SGDictionary*>(s->objectForKey("notices")) : nullptr;
    auto* text = notices != nullptr ? dynamic_cast<sg::SGString*>(notices->objectForKey(key)) : nullptr;
    return text != nullptr ? text->getCString() : std::string();
}

// Ids around every world's and stage's edges, for the saved stage.
std::vector<unsigned int> stageIds(unsigned int worlds)
{
    // The range runs one world past the last. For one world it gives 100 to 104, 198, 199, then
    // 200 to 204, 298 and 299, after the four fixed ids; the repeats do no harm.
    std::vector<unsigned int> ids = {0, 1, 99, 100};
    for (unsigned int w = 1; w <= worlds + 1; ++w)
        for (unsigned int s : {0u, 1u, 2u, 3u, 4u, 98u, 99u})
            ids.push_back(w * 100 + s);
    return ids;
}

// Pairs each saved world with each id, also where the two disagree. File name and background are
// held against the walk's current record, the notice against the catalogue read directly, so the
// index is checked from two independent sides.
void expectLookUpsMatch(user& progress, sg::SGDictionary* properties, unsigned int worlds,
                        const std::string& label)
{
    for (unsigned int world = 0; world <= worlds + 1; ++world) {
        for (unsigned int id : stageIds(worlds)) {
            progress.setWorld(world);
            progress.setStage(id);
            // A new visitor for each id: a reused one would keep the strings of the last current
            // stage when this id matches none.
            Current walk;
            progress.visit(walk);
            EXPECT_EQ(progress.getFilename(), walk.filename) << label << " stage " << id;
            EXPECT_EQ(progress.getBackground(), walk.background) << label << " stage " << id;
            for (const char* key : {"jump", "fly"})
                EXPECT_EQ(progress.getNotice(key), noticeIn(properties, world, id, key))
                    << label << " world " << world << " stage " << id << " " << key;
        }
    }
}

// The outer dictionary is left open, so each text built on this must end with its own closing dict
// and plist tags.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>scenes</key><dict/>";

// A notice is stored under "jump" alone and an empty one leaves the whole dictionary out. Both
// strings go in as they are, so they must not hold characters that mean something in XML.
std::string stageText(const std::string& name, const std::string& notice)
{
    return "<dict><key>name</key><string>" + name + "</string><key>filename</key><string>" + name +
           ".plist</string><key>background</key><string>/Music/" + name + "</string>" +
           (notice.empty() ? "" : "<key>notices</key><dict><key>jump</key><string>" + notice +
                                      "</string></dict>") +
           "</dict>";
}

} // namespace

TEST(UserCatalogueTest, LookUpsAnswerWhatTheWalkAndTheCatalogueSay)
{
    struct Case
    {
        const char* label;
        std::string text;
        // Counts the entries of the list, also those that are not dictionaries, because an odd
        // entry still takes a world number. It sets how far the probing goes.
        unsigned int worlds;
    };
    const std::string jump = "<key>jump</key><string>Press space</string>";
    std::vector<Stage> full;
    // Two stages more than a world's ids can number. The 100th and 101st would take ids 200 and
    // 201, and 201 belongs to the first stage of the world that follows. Every third stage has a
    // notice, the last of them at 99.
    for (int i = 1; i <= 101; ++i)
        full.push_back({"f" + std::to_string(i), 90, i % 3 == 0 ? jump : ""});
    // In the odd entries, positions count and not valid entries: the string is world 1, so "b"
    // after an integer is stage 202, "d" is 204 and "e" is 401.
    const Case cases[] = {
        {"no worlds", std::string(kHeader) + "</dict></plist>", 0},
        {"an empty list", usertest::catalogueText({}), 0},
        {"the game's shape",
         usertest::catalogueText({{"Lab", 0, {{"a", 30, jump}, {"b", 50}, {"c", 60, jump}, {"d", 90}}}}), 1},
        {"worlds without stages",
         usertest::catalogueText({{"empty", 0, {}}, {"one", 2, {{"x", 10, jump}}}, {"empty too", 0, {}}}), 3},
        {"a world of 101 stages", usertest::catalogueText({{"big", 0, full}, {"after", 0, {{"z", 5, jump}}}}), 2},
        {"odd entries",
         std::string(kHeader) + "<key>worlds</key><array><string>not a world</string>" +
             "<dict><key>name</key><string>w2</string><key>stages</key><array><integer>4</integer>" +
             stageText("b", "hop") + "<string>x</string>" + stageText("d", "") + "</array></dict>" +
             "<dict><key>name</key><string>w3</string><key>stages</key><string>none</string></dict>" +
             "<dict><key>name</key><string>w4</string><key>stages</key><array>" + stageText("e", "up") +
             "</array></dict></array></dict></plist>",
         4},
        {"missing strings",
         std::string(kHeader) + "<key>worlds</key><array><dict><key>stages</key><array><dict/>" +
             "<dict><key>notices</key><string>not a dictionary</string></dict></array></dict>" +
             "</array></dict></plist>",
         1},
    };
    for (const Case& c : cases) {
        // The fixture comes before the progress object, which needs the store and the catalogue
        // source in place, and is destroyed after it.
        Fixture fixture(c.text);
        user progress;
        auto* properties = dynamic_cast<sg::SGDictionary*>(fixture.catalogue());
        ASSERT_NE(properties, nullptr) << c.label;
        expectLookUpsMatch(progress, properties, c.worlds, c.label);
    }
}

TEST(UserCatalogueTest, TheIndexFollowsTheCatalogue)
{
    // The steps build on each other with one progress object throughout, so each look-up after a
    // change would show an index kept from the step before.
    Fixture fixture(usertest::catalogueText({{"one", 0, {{"a", 90}, {"b", 90}}}}));
    user progress;
    sg::SGDictionary* properties = fixture.catalogue();
    progress.setWorld(2);
    progress.setStage(201);
    EXPECT_EQ(progress.getFilename(), "");

    // A world added to the list in place: the list's length changed.
    auto* worlds = dynamic_cast<sg::SGArray*>(properties->objectForKey("worlds"));
    // The copy becomes world 2, so the saved id 201, which had no stage a moment ago, now finds
    // the first stage of the copy. The copy is released once the list holds it.
    auto* second = dynamic_cast<sg::SGDictionary*>(worlds->objectAtIndex(0)->copy());
    worlds->addObject(second);
    second->release();
    EXPECT_EQ(progress.getFilename(), "a.plist");

    // A new list in place of the old one.
    sg::SGArray* replaced = sg::SGArray::create();
    // The two worlds change places and the list stays two long, so the length alone could not
    // reveal the new list.
    replaced->addObject(worlds->objectAtIndex(1));
    replaced->addObject(worlds->objectAtIndex(0));
    properties->setObject(replaced, "worlds");
    progress.setWorld(1);
    progress.setStage(102);
    EXPECT_EQ(progress.getFilename(), "b.plist");

    // A stage edited in place, said so.
    auto* stages = dynamic_cast<sg::SGArray*>(
        dynamic_cast<sg::SGDictionary*>(replaced->objectAtIndex(0))->objectForKey("stages"));
    dynamic_cast<sg::SGDictionary*>(stages->objectAtIndex(1))
        ->setObject(sg::SGString::create("edited.plist"), "filename");
    // The edit leaves the worlds list and its length as they were, so the index has to be told
    // about it.
    user::catalogueChanged();
    EXPECT_EQ(progress.getFilename(), "edited.plist");

    // Another catalogue altogether, even one equal to the first.
    sg::SGDictionary* another = dynamic_cast<sg::SGDictionary*>(properties->copy());
    user::setCatalogueSource([another] { return another; });
    EXPECT_EQ(progress.getFilename(), "edited.plist");
    // Only the copy loses its worlds. The first catalogue must keep its own, which the last
    // look-up of this test checks.
    another->removeObjectForKey("worlds");
    user::setCatalogueSource([another] { return another; });
    EXPECT_EQ(progress.getFilename(), "");
    Current walk;
    progress.visit(walk);
    EXPECT_EQ(walk.stages, 0u);
    // The source goes back to the fixture's catalogue before the copy is released, so that it does
    // not return a released dictionary.
    user::setCatalogueSource([properties] { return properties; });
    another->release();
    EXPECT_EQ(progress.getFilename(), "edited.plist");
}

// A look-up and a walk copied the whole catalogue, each copy waiting in the frame's pool:
// a catalogue of thousands of worlds took gigabytes. Now neither makes an engine object.
TEST(UserCatalogueTest, LookUpsAndWalksMakeNoObjectsWhateverTheCatalogueSize)
{
    for (int worldCount : {1, 20, 300}) {
        std::vector<World> worlds;
        for (int w = 0; w < worldCount; ++w)
            worlds.push_back({"w" + std::to_string(w), 0, {{"a"}, {"b"}, {"c"}, {"d"}}});
        Fixture fixture(usertest::catalogueText(worlds));
        user progress;
        progress.setWorld(unsigned(worldCount));
        // The last stage of the last world, such as 30004 for 300 worlds, so the look-up has to
        // reach the far end of the catalogue.
        progress.setStage(unsigned(worldCount) * 100 + 4);
        Current walk;
        progress.visit(walk); // builds the index
        // Each new engine object takes the next id, so the ids of two probes tell how many objects
        // were made between them.
        auto nextId = [] {
            auto* probe = new sg::SGObject();
            const unsigned int id = probe->m_uID;
            probe->release();
            return id;
        };
        const unsigned int before = nextId();
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(progress.getFilename(), "d.plist");
            EXPECT_EQ(progress.getBackground(), "/Music/d");
            EXPECT_EQ(progress.getNotice("jump"), "");
            progress.visit(walk);
        }
        // The second probe takes one id itself, hence the 1. A single object made in any of the 50
        // rounds would raise the number further.
        EXPECT_EQ(nextId(), before + 1) << worldCount << " worlds";
    }
}

TEST(UserCatalogueTest, CataloguesPastTheLimitsAreCutWithOneLogLine)
{
    struct Case
    {
        const char* label;
        unsigned int worlds, stagesPerWorld;
        unsigned int walkedWorlds, walkedStages;
        unsigned int keptId, leftId; // the last stage walked, the first left out (0: none)
    };
    // The total limit falls inside a world. With 99 stages a world and, say, 1000 in all, 10
    // worlds are full and 10 stages remain, so 1110 is the last id kept and 1111 the first left
    // out. The remainder must not be 0, or the kept id would end in 00, which is no stage.
    const unsigned int full = user::kMaxStagesPerWorld;
    const unsigned int fullWorlds = user::kMaxStages / full; // the rest in the next world
    const unsigned int rest = user::kMaxStages - fullWorlds * full;
    const Case cases[] = {
        {"worlds", user::kMaxWorlds + 2, 1, user::kMaxWorlds, user::kMaxWorlds,
         user::kMaxWorlds * 100 + 1, (user::kMaxWorlds + 1) * 100 + 1},
        {"stages in all", fullWorlds + 2, full, fullWorlds + 2, user::kMaxStages,
         (fullWorlds + 1) * 100 + rest, (fullWorlds + 1) * 100 + rest + 1},
        {"at the limits", user::kMaxWorlds, 1, user::kMaxWorlds, user::kMaxWorlds,
         user::kMaxWorlds * 100 + 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<World> worlds(c.worlds);
        for (unsigned int w = 0; w < c.worlds; ++w) {
            worlds[w].name = "w" + std::to_string(w + 1);
            // Each stage is named after its own id, so the file name tells which stage answered.
            for (unsigned int s = 0; s < c.stagesPerWorld; ++s)
                worlds[w].stages.push_back({std::to_string((w + 1) * 100 + s + 1)});
        }
        Fixture fixture(usertest::catalogueText(worlds));
        // Capture starts before the first walk, as the line is written when the catalogue is first
        // read. The second walk shows that it is not repeated.
        testing::internal::CaptureStdout();
        user progress;
        Current walk;
        progress.visit(walk);
        progress.visit(walk);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(walk.worlds, 2 * c.walkedWorlds) << c.label;
        EXPECT_EQ(walk.stages, 2 * c.walkedStages) << c.label;
        // The saved world is still 0 here: the file name is found by the stage id alone.
        progress.setStage(c.keptId);
        EXPECT_EQ(progress.getFilename(), std::to_string(c.keptId) + ".plist") << c.label;
        // In the first case 2 worlds and their 2 stages are lost. In the second no world is lost,
        // only stages: with the 1000 of the example, 12 x 99 - 1000 = 188.
        const unsigned int leftWorlds = c.worlds - c.walkedWorlds;
        const unsigned int leftStages = c.worlds * c.stagesPerWorld - c.walkedStages;
        if (c.leftId == 0) {
            EXPECT_EQ(log.find("left out"), std::string::npos) << c.label << ": " << log;
            continue;
        }
        const std::string line = std::to_string(leftWorlds) + " worlds and " +
                                 std::to_string(leftStages) + " stages of the catalogue are left out";
        EXPECT_NE(log.find(line), std::string::npos) << c.label << ": " << log;
        // The first and the last match at the same place mean that the text occurs once.
        EXPECT_EQ(log.find("left out"), log.rfind("left out")) << c.label << ": " << log;
        // What was left out is not looked up either.
        progress.setWorld(c.leftId / 100);
        progress.setStage(c.leftId);
        EXPECT_EQ(progress.getFilename(), "") << c.label;
        EXPECT_EQ(progress.getBackground(), "") << c.label;
    }
}
