/*
 * Sets up a working pause panel for a test and lets it drive time, clicks and saved progress by
 * hand. SetUp compiles the layouts into a temporary folder and installs the catalogue and label
 * texts; enter() then makes a world and stage current and loads the pause layout, which brings in
 * the others. From there a test works through the panel pointers, and nothing moves until run()
 * steps the scheduler. Sounds collect in the scene's audio node, and a change of scene is read
 * from the captured log. One scene exists at a time: enter() and TearDown both take down the
 * previous one through leave().
 */
#pragma once

// The pause panel with its options and finish panels and badge icons, read
// from small nested layouts under a scene whose audio node records the
// sounds asked of it, over a catalogue of two worlds. The clock is the
// scheduler stepped by a fixed interval.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio/QZAudioNode.h"
#include "app/audio/audio_test_support.h"
#include "app/level/QZFinishNode.h"
#include "app/level/QZPauseNode.h"
#include "app/registry/QZMenuScreens.h"
#include "app/menus/QZOptionsNode.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"
#include "support/GLContext.h"
#include "support/layout_json.h"
#include "support/platform_test_support.h"
#include "support/pool_support.h"
#include "tools/layout-compiler/LayoutCompiler.h"

namespace paneltest {

// Keeps the numbers of the one-shot sounds instead of playing them.
class RecordingAudioNode : public quenza::QZAudioNode
{
public:
    void playGeneralSound(const unsigned int& sound,
                          const std::map<std::string, float>&) override
    {
        // Kept in the order asked, repeats included, since tests compare whole sequences. The
        // parameters are ignored.
        sounds.push_back(sound);
    }
    std::vector<unsigned int> sounds;
};

class RecordingScene : public quenza::QZScene
{
public:
    // A null result is possible until audio is set, so enter() fills it before it loads the panel.
    quenza::QZAudioNode* getAudioNode() override { return audio.get(); }
    sg::SGRef<RecordingAudioNode> audio;
};

using layoutjson::button;
using layoutjson::group;
using layoutjson::label;
using layoutjson::nested;

// Panels keep their own size.
inline std::string root(const std::string& rootClass, const std::vector<std::string>& children)
{
    return layoutjson::root(rootClass, children, false);
}

// A derived test calls enter() first; sounds() and the panel pointer have nothing behind them
// until then.
class PanelTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        pibo::test::GLTest::SetUp();
        // Done before any layout is loaded, because the layouts name their root classes as text.
        quenza::registerMenuScreens();
        files = sg::SGFileUtils::sharedFileUtils();
        savedPaths = files->getSearchPaths();
        // The temporary folder replaces the usual paths, so a nested layout can only resolve to
        // one written here.
        files->setSearchPaths({folder.path()});
        writeLayouts();
        catalogue = sg::SGDictionary::create();
        // Stages are numbered by world and position: the three names of the first world are 101 to
        // 103, the two of the second 201 and 202.
        catalogue->setObject(worlds({{"First", "Second", "Third"}, {"Fourth", "Last"}}), "worlds");
        pibo::user::setCatalogueSource([this] { return catalogue.get(); });
        messages = sg::SGDictionary::create();
        // The texts are keyed by label name and serve as formats. The time takes a sign and a
        // magnitude, so -7 is shown from '-' and 7.
        const char* texts[][2] = {
            {"labelFinishAtom", "%u / %u"}, {"labelFinishTime", "%c%u"},
            {"labelFinishMolecule", "x%d"}, {"labelFinishScore", "%u"},
            {"labelFinishName", "%s"},      {"labelFinishRecord", "Record!"},
            {"labelPauseResume", "Resume"}, {"labelOptionsOk", "OK"}};
        for (auto& t : texts)
            messages->setObject(sg::SGString::create(t[1]), t[0]);
    }
    void TearDown() override
    {
        // The scene goes first, while the catalogue and search paths it was built on are still in
        // place.
        leave();
        pibo::user::setCatalogueSource(nullptr);
        files->setSearchPaths(savedPaths);
        pibotest::drain();
    }

    static sg::SGArray* worlds(const std::vector<std::vector<std::string>>& names)
    {
        sg::SGArray* list = sg::SGArray::create();
        for (const auto& stageNames : names) {
            sg::SGArray* stages = sg::SGArray::create();
            for (const std::string& n : stageNames) {
                sg::SGDictionary* s = sg::SGDictionary::create();
                s->setObject(sg::SGString::create(n), "name");
                // The stages differ only in name, which is what the panel shows and what the tests
                // tell them apart by.
                s->setObject(sg::SGString::create("level.plist"), "filename");
                s->setObject(sg::SGInteger::create(60), "time");
                stages->addObject(s);
            }
            sg::SGDictionary* w = sg::SGDictionary::create();
            w->setObject(sg::SGString::create("w"), "name");
            w->setObject(stages, "stages");
            list->addObject(w);
        }
        return list;
    }

    void write(const std::string& name, const std::string& json)
    {
        const auto bytes = layout::compileToBytes(json, name + ".json");
        // The compiled layout is binary. Building the string from a range keeps zero bytes, which
        // a C string would cut off.
        testsupport::writeFile(folder / (name + ".sgbi"), std::string(bytes.begin(), bytes.end()));
    }

    void writeLayouts()
    {
        write("icon", root("QZIconNode", {button("button", 0, 0)}));
        std::vector<std::string> options;
        // The names come from the panel class itself, so the layout has a button for each name the
        // class lists.
        for (const char* b : quenza::QZOptionsNodeBase::kButtonNames)
            options.push_back(button(b, 240, 100));
        write("options", root("QZOptionsNode", {group(options, "nodeMain")}));
        std::vector<std::string> finish = {
            label("labelFinishName"),
            group({label("labelFinishAtom"), nested("nodeAtom", "icon")}),
            group({label("labelFinishTime"), nested("nodeTime", "icon")}),
            group({label("labelFinishMolecule"), nested("nodeMolecule", "icon")}),
            label("labelFinishScore"),  label("labelFinishRecord"),
            button("buttonRestart", 130, 60), label("labelFinishRestart"),
            button("buttonBack", 240, 60),    label("labelFinishBack"),
            button("buttonNext", 350, 60),    label("labelFinishNext")};
        write("finish", root("QZFinishNode", finish));
        std::vector<std::string> menu;
        for (const char* b : {"Resume", "Restart", "Options", "Exit"}) {
            // The four buttons lie on top of one another, which does no harm because tests press
            // them by pointer and not by position.
            menu.push_back(button(std::string("button") + b, 240, 200));
            menu.push_back(label(std::string("labelPause") + b));
        }
        write("pause", root("QZPauseNode", {group(menu, "nodeMenu"), nested("nodeOptions", "options"),
                                            nested("nodeFinish", "finish")}));
    }

    // The pause panel in a scene that has entered, the saved stage current.
    quenza::QZPauseNode* enter(unsigned int world, unsigned int stage)
    {
        leave();
        // Saved before the panel is created, as the panel takes its world and stage from here.
        pibo::user::instance().setWorld(world);
        pibo::user::instance().setStage(stage);
        scene = sg::sgCreate<RecordingScene>();
        scene->audio = sg::sgCreate<RecordingAudioNode>();
        sg::SGLayer* layer = quenza::QZScene::createLayer(folder / "pause.sgbi", messages.get());
        if (layer == nullptr)
            return nullptr;
        // The scene takes its own reference, so the one handed over by createLayer is released
        // straight after.
        scene->addChild(layer);
        layer->release();
        // Called once the panel is a child, so that the panel enters together with the scene.
        scene->onEnter();
        // Null if the layout's root has another class; the caller has to test for it.
        pause = dynamic_cast<quenza::QZPauseNode*>(layer);
        return pause;
    }
    void leave()
    {
        // The test makes repeated calls harmless: enter() calls this even when no scene was made
        // yet.
        if (scene) {
            scene->onExit();
            scene->cleanup();
            scene = nullptr;
            // The panel belonged to the scene, so the pointer is cleared along with it.
            pause = nullptr;
        }
    }
    std::vector<unsigned int>& sounds() { return scene->audio->sounds; }

    // Advances every scheduled update and action by whole 1/60 s frames.
    static void run(float seconds)
    {
        // Rounded to the nearest frame: 0.05 s gives 3 frames, 4.6 s gives 276, and 0 s gives
        // none.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            sg::SGDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
    }
    // A click: touch-up-inside, then the frames its action sequence needs.
    static void press(sg::extension::SGControlButton* button)
    {
        // A failed check leaves only this helper; the calling test carries on.
        ASSERT_NE(button, nullptr);
        button->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
        run(0.05f);
    }
    // A press with world 1 saved leads to the named scene (as its log says)
    // with the panel's own world and the given stage saved.
    static void expectPressLeadsTo(sg::extension::SGControlButton* button, const char* scene,
                                   unsigned int world, unsigned int stage)
    {
        SCOPED_TRACE(scene);
        // A panel of world 2 must put its own world back, so a press that merely kept the saved
        // world would be noticed.
        pibo::user::instance().setWorld(1);
        testing::internal::CaptureStdout();
        press(button);
        run(0.2f);
        // The capture ends before the checks, so their failure messages reach the real output.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(std::string("'") + scene + "'"), std::string::npos) << log;
        EXPECT_EQ(pibo::user::instance().getWorld(), world);
        EXPECT_EQ(pibo::user::instance().getStage(), stage);
    }

    // Members are destroyed in reverse order, so the scene goes before the texts, catalogue and
    // folder it used, and this object last.
    audiotest::Application app;
    testsupport::TempFolder folder;
    sg::SGFileUtils* files = nullptr;
    std::vector<std::string> savedPaths;
    sg::SGRef<sg::SGDictionary> catalogue;
    sg::SGRef<sg::SGDictionary> messages;
    sg::SGRef<RecordingScene> scene;
    // Borrowed from the scene, which owns the panel; valid from enter() until leave().
    quenza::QZPauseNode* pause = nullptr;
};

} // namespace paneltest
