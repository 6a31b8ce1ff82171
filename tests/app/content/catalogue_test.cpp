// The game's content as the build writes it: the catalogue names a layout for every scene
// the game asks for and a level for every stage, and all of them are in the Resources.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/level/QZFinishNode.h"
#include "app/level/QZPauseNode.h"
#include "app/menus/QZIconNode.h"
#include "app/registry/QZMenuScreens.h"
#include "app/menus/QZOptionsNode.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/files/SGFileUtils.h"
#include "extensions/gui/SGControlButton.h"
#include "support/GLContext.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"

using sg::SGArray;
using sg::SGDictionary;
using sg::SGString;

namespace {

// The folder is fixed when the test is compiled. It is joined to paths that open with a slash, so
// each use below adds its own.
const std::string kResources = PIBO_RESOURCES_DIR;

// An empty file counts as missing, so a build that leaves a zero-byte file behind fails the tests.
// The size is read second because stat fills st only when it succeeds.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Gives an empty string for a null dictionary, for a null value and for a value of another type,
// since dynamic_cast turns the last two into null. Callers find all three cases with one check for
// empty text and need no null check before the call.
std::string text(SGDictionary* d, const char* key)
{
    auto* s = d ? dynamic_cast<SGString*>(d->objectForKey(key)) : nullptr;
    return s ? s->getCString() : std::string();
}

// Each test reads the catalogue for itself and checks the result for null before it looks anything
// up.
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
        // Adds the scene's name to any failure in this round; the checks are the same lines for
        // all nine scenes, so their line alone would not tell which entry is wrong.
        SCOPED_TRACE(name);
        auto* scene = dynamic_cast<SGDictionary*>(scenes->objectForKey(name));
        ASSERT_NE(scene, nullptr);
        // The layout is found through the entry's filename value, not through its key: a value of
        // "abc" leads to UI/scene_abc.sgbi. The check for empty text comes first, so that a
        // missing value is reported as such and not as a missing file called scene_.sgbi.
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
    // A fatal check, because the next line takes entry 0 and needs it to be there.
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
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this tests a prefix: "/Music/a" gives 0, while "x/Music/a" gives npos and fails.
        EXPECT_EQ(text(stage, "background").rfind("/Music/", 0), 0u);
        // The time is stored as text. atoi gives 0 for text that does not begin with a number, so
        // a missing or unreadable time fails here just as a zero does.
        EXPECT_GT(std::atoi(text(stage, "time").c_str()), 0);
        EXPECT_NE(dynamic_cast<SGDictionary*>(stage->objectForKey("notices")), nullptr);
    }
}

// Each display mode has its own folder with images of the same names, so 20 names in 3 folders
// make 60 files. The check is not fatal: one run lists every file that is missing.
TEST(Catalogue, EveryImageExistsAtEveryDisplayQuality)
{
    for (const char* mode : {"sd", "hd", "ipadhd"})
        for (const char* image :
             {"ui_button", "ui_button_focus", "ui_button_off", "ui_switch_on", "ui_switch_off",
              "ui_stage_play", "ui_stage_play_focus", "ui_stage_locked", "ui_panel", "ui_hud", "ui_atom_on",
              "ui_atom_off", "ui_molecule_on", "ui_molecule_off", "ui_time_on", "ui_time_off",
              "ui_left", "ui_right", "ui_jump", "ui_pause"})
            EXPECT_TRUE(exists(kResources + "/" + mode + "/" + image + ".png")) << mode << "/" << image;
}

TEST(Catalogue, TheFinishLabelsTakeTheValuesThePanelFillsIn)
{
    SGDictionary* root = catalogue();
    ASSERT_NE(root, nullptr);
    auto* scenes = dynamic_cast<SGDictionary*>(root->objectForKey("scenes"));
    // Each lookup hands a null on to the next, so the one check on messages catches a break
    // anywhere in the chain.
    auto* level = scenes ? dynamic_cast<SGDictionary*>(scenes->objectForKey("level")) : nullptr;
    auto* messages = level ? dynamic_cast<SGDictionary*>(level->objectForKey("messages")) : nullptr;
    ASSERT_NE(messages, nullptr);
    // Atoms and total; sign and seconds; multiplier; score; stage name.
    struct Template { const char* key; std::vector<char> kinds; };
    // The kinds describe the values a text has to take: {'i', 'i'} is a text with two integer
    // conversions, {'s'} one with a single string. A change to the values the panel fills in has
    // to be made here and in the catalogue's texts together.
    const Template templates[] = {{"labelFinishAtom", {'i', 'i'}}, {"labelFinishTime", {'i', 'i'}},
                                  {"labelFinishMolecule", {'i'}},  {"labelFinishScore", {'i'}},
                                  {"labelFinishName", {'s'}}};
    for (const Template& t : templates)
        EXPECT_TRUE(quenza::QZLabelTTF::conversionsMatch(text(messages, t.key), t.kinds))
            << t.key << ": " << text(messages, t.key);
    // These texts are given no values, so it is enough that each one is there and not empty.
    for (const char* key : {"labelFinishBack", "labelFinishNext", "labelFinishRecord",
                            "labelFinishRestart", "labelPauseExit", "labelPauseOptions",
                            "labelPauseRestart", "labelPauseResume"})
        EXPECT_FALSE(text(messages, key).empty()) << key;
}

// The built pause layout binds every member its panels ask for, down to the
// badge icons' buttons inside the finish panel.
class ContentLayoutTest : public pibo::test::GLTest
{
};

TEST_F(ContentLayoutTest, ThePausePanelBindsItsMenuOptionsAndFinishPanels)
{
    // Registered before the layout is loaded, since the casts below count on the layer and its
    // panels being built as the game's own classes.
    quenza::registerMenuScreens();
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    // The search paths live in an object the whole process shares. They are kept here and put back
    // at the end, so that tests run later find them unchanged.
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({kResources + "/UI", kResources + "/sd"});
    SGDictionary* root = catalogue();
    ASSERT_NE(root, nullptr);
    auto* scenes = dynamic_cast<SGDictionary*>(root->objectForKey("scenes"));
    auto* level = dynamic_cast<SGDictionary*>(scenes->objectForKey("level"));
    sg::SGLayer* layer = quenza::QZScene::createLayer(
        kResources + "/UI/pause.sgbi", dynamic_cast<SGDictionary*>(level->objectForKey("messages")));
    auto* pause = dynamic_cast<quenza::QZPauseNode*>(layer);
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(pause->getButtonExit(), nullptr);
    EXPECT_NE(pause->getButtonOptions(), nullptr);
    EXPECT_NE(pause->getButtonRestart(), nullptr);
    EXPECT_NE(pause->getButtonResume(), nullptr);
    EXPECT_NE(pause->getLabelPauseExit(), nullptr);
    EXPECT_NE(pause->getLabelPauseOptions(), nullptr);
    EXPECT_NE(pause->getLabelPauseRestart(), nullptr);
    EXPECT_NE(pause->getLabelPauseResume(), nullptr);
    EXPECT_NE(pause->getNodeMenu(), nullptr);
    // Fatal, unlike the checks around it, because the next line calls a method on the result.
    ASSERT_NE(pause->getNodeOptions(), nullptr);
    EXPECT_NE(pause->getNodeOptions()->getButton(quenza::QZOptionsNodeBase::Ok), nullptr);
    quenza::QZFinishNode* finish = pause->getNodeFinish();
    ASSERT_NE(finish, nullptr);
    EXPECT_NE(finish->getButtonBack(), nullptr);
    EXPECT_NE(finish->getButtonNext(), nullptr);
    EXPECT_NE(finish->getButtonRestart(), nullptr);
    quenza::QZLabelTTF* labels[] = {
        finish->getLabelFinishAtom(),   finish->getLabelFinishBack(),   finish->getLabelFinishMolecule(),
        finish->getLabelFinishName(),   finish->getLabelFinishNext(),   finish->getLabelFinishRecord(),
        finish->getLabelFinishRestart(), finish->getLabelFinishScore(), finish->getLabelFinishTime()};
    for (quenza::QZLabelTTF* label : labels)
        EXPECT_NE(label, nullptr);
    for (quenza::QZIconNode* icon : {finish->getNodeAtom(), finish->getNodeMolecule(), finish->getNodeTime()}) {
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon->getButton(), nullptr);
    }
    // The time, atoms and molecule labels each sit in their own line group.
    EXPECT_NE(finish->getLabelFinishAtom()->getParent(), finish);
    EXPECT_NE(finish->getLabelFinishTime()->getParent(), finish->getLabelFinishAtom()->getParent());
    // The test gives up its own reference to the layer first and pops the pool last; after that,
    // pointers such as root, level and finish must not be used.
    layer->release();
    files->setSearchPaths(saved);
    sg::SGPoolManager::sharedPoolManager()->pop();
}
