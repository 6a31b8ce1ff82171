// The game's content as the build writes it: the catalogue names a layout for every scene
// the game asks for and a level for every stage, and all of them are in the Resources.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"

using sg::SGArray;
using sg::SGDictionary;
using sg::SGString;

namespace {

const std::string kResources = PIBO_RESOURCES_DIR;

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

std::string text(SGDictionary* d, const char* key)
{
    auto* s = d ? dynamic_cast<SGString*>(d->objectForKey(key)) : nullptr;
    return s ? s->getCString() : std::string();
}

SGDictionary* catalogue()
{
    return SGDictionary::createWithContentsOfFile((kResources + "/pibo.plist").c_str());
}

} // namespace

TEST(Catalogue, EverySceneHasItsLayoutAndMessages)
{
    SGDictionary* root = catalogue();
    ASSERT_NE(root, nullptr);
    auto* scenes = dynamic_cast<SGDictionary*>(root->objectForKey("scenes"));
    ASSERT_NE(scenes, nullptr);
    for (const char* name :
         {"story", "welcome", "settings", "stages", "loading", "level", "credits", "final", "display"}) {
        SCOPED_TRACE(name);
        auto* scene = dynamic_cast<SGDictionary*>(scenes->objectForKey(name));
        ASSERT_NE(scene, nullptr);
        const std::string file = text(scene, "filename");
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(exists(kResources + "/UI/scene_" + file + ".sgbi"));
        EXPECT_NE(dynamic_cast<SGDictionary*>(scene->objectForKey("messages")), nullptr);
    }
}

TEST(Catalogue, TheWorldHasFourStagesWithTheirLevels)
{
    SGDictionary* root = catalogue();
    ASSERT_NE(root, nullptr);
    auto* worlds = dynamic_cast<SGArray*>(root->objectForKey("worlds"));
    ASSERT_NE(worlds, nullptr);
    ASSERT_EQ(worlds->count(), 1u);
    auto* world = dynamic_cast<SGDictionary*>(worlds->objectAtIndex(0));
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(text(world, "name").empty());
    auto* stages = dynamic_cast<SGArray*>(world->objectForKey("stages"));
    ASSERT_NE(stages, nullptr);
    ASSERT_EQ(stages->count(), 4u);
    for (unsigned int i = 0; i < stages->count(); ++i) {
        SCOPED_TRACE(i);
        auto* stage = dynamic_cast<SGDictionary*>(stages->objectAtIndex(i));
        ASSERT_NE(stage, nullptr);
        EXPECT_TRUE(exists(kResources + "/" + text(stage, "filename")));
        EXPECT_FALSE(text(stage, "name").empty());
        EXPECT_EQ(text(stage, "background").rfind("/Music/", 0), 0u);
        EXPECT_GT(std::atoi(text(stage, "time").c_str()), 0);
        EXPECT_NE(dynamic_cast<SGDictionary*>(stage->objectForKey("notices")), nullptr);
    }
}

TEST(Catalogue, EveryImageExistsAtEveryDisplayQuality)
{
    for (const char* mode : {"sd", "hd", "ipadhd"})
        for (const char* image : {"ui_button", "ui_button_on", "ui_button_off", "ui_panel", "ui_atom_on",
                                  "ui_atom_off", "ui_molecule_on", "ui_molecule_off", "ui_time_on",
                                  "ui_time_off", "ui_left", "ui_right", "ui_jump", "ui_pause"})
            EXPECT_TRUE(exists(kResources + "/" + mode + "/" + image + ".png")) << mode << "/" << image;
}
