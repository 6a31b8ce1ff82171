// The badge icon read from its own nested layout, as the finish panel and the
// stage entries hold it: lit and unlit through its button's highlight, the
// button kept disabled, and a layout-made look kept until it is set.
#include <string>

#include <gtest/gtest.h>

#include "app/menus/QZIconNode.h"
#include "app/registry/QZMenuScreens.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZNode.h"
#include "engine/base/SGRef.h"
#include "engine/files/SGFileUtils.h"
#include "extensions/gui/SGControlButton.h"
#include "support/GLContext.h"
#include "support/platform_test_support.h"
#include "support/pool_support.h"
#include "tools/layout-compiler/LayoutCompiler.h"

namespace {

using quenza::QZIconNode;
using sg::extension::SGControlButton;

// Holds two icons under the members a finish panel would use.
class QZIconHost : public quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override
    {
        if (target != this)
            return false;
        const std::string member = name;
        if (member == "nodeAtom")
            atom = dynamic_cast<QZIconNode*>(node);
        else if (member == "nodeTime")
            time = dynamic_cast<QZIconNode*>(node);
        else
            return false;
        return true;
    }
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject*, unsigned int) override
    {
        return nullptr;
    }
    void onEnterBefore() override {}
    QZIconNode* atom = nullptr;
    QZIconNode* time = nullptr;
};

class IconNodeTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        pibo::test::GLTest::SetUp();
        quenza::registerMenuScreens();
        quenza::QZScene::setScreenLoader("QZIconHost", [] {
            return quenza::QZNode<sg::SGLayer, sg::extension::SGLayerLoader>::Loader<QZIconHost>::loader();
        });
        saved = sg::SGFileUtils::sharedFileUtils()->getSearchPaths();
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths({folder.path()});
    }
    void TearDown() override
    {
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths(saved);
        // Never in a scene, so nothing else stops what its buttons run: a running action and
        // its node hold each other through the action manager.
        if (host)
            host->cleanup();
        host = nullptr;
        pibotest::drain();
    }
    void write(const std::string& name, const std::string& json)
    {
        const auto bytes = layout::compileToBytes(json, name + ".json");
        testsupport::writeFile(folder / (name + ".sgbi"), std::string(bytes.begin(), bytes.end()));
    }
    // An icon whose button the layout leaves highlighted and enabled or not.
    void writeIcon(const std::string& name, bool enabled)
    {
        write(name, std::string(R"({"root": {"class": "QZIconNode", "children": [
            {"class": "SGControlButton", "member": "button", "properties": {
             "preferedSize": [20, 20], "enabled": )") +
                        (enabled ? "true" : "false") + "}}]}}");
    }
    QZIconHost* readHost()
    {
        write("host", R"({"root": {"class": "QZIconHost", "children": [
            {"class": "SGBFile", "member": "nodeAtom", "properties": {"sgbFile": "icon_on"}},
            {"class": "SGBFile", "member": "nodeTime", "properties": {"sgbFile": "icon_off"}}]}})");
        sg::SGLayer* root = quenza::QZScene::createLayer(folder / "host.sgbi", nullptr);
        host = root;
        if (root)
            root->release();
        return dynamic_cast<QZIconHost*>(root);
    }

    testsupport::TempFolder folder;
    std::vector<std::string> saved;
    sg::SGRef<sg::SGLayer> host;
};

TEST_F(IconNodeTest, SettingTheBadgeLightsTheButtonAndKeepsItDisabled)
{
    writeIcon("icon_on", true);
    writeIcon("icon_off", false);
    QZIconHost* screen = readHost();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->atom, nullptr);
    ASSERT_NE(screen->time, nullptr);
    SGControlButton* button = screen->atom->getButton();
    ASSERT_NE(button, nullptr) << "the icon's own member";
    EXPECT_NE(button, screen->time->getButton());

    // Never set: the button as the layout made it.
    EXPECT_FALSE(screen->atom->isActive());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(screen->time->getButton()->isEnabled());

    struct Step { bool active; };
    for (Step s : {Step{true}, Step{true}, Step{false}, Step{true}, Step{false}}) {
        screen->atom->setActive(s.active);
        EXPECT_EQ(screen->atom->isActive(), s.active);
        EXPECT_EQ(button->isHighlighted(), s.active);
        EXPECT_FALSE(button->isEnabled());
    }
    // The other icon is untouched.
    EXPECT_FALSE(screen->time->isActive());
    EXPECT_FALSE(screen->time->getButton()->isHighlighted());
}

TEST_F(IconNodeTest, OnlyItsOwnButtonIsBoundAndAPressDoesNothing)
{
    sg::SGRef<QZIconNode> icon(sg::sgCreate<QZIconNode>());
    ASSERT_TRUE(icon);
    SGControlButton* button = SGControlButton::create();
    struct Case { sg::SGObject* target; const char* name; bool bound; };
    const Case cases[] = {{icon.get(), "buttonNext", false},
                          {button, "button", false},
                          {icon.get(), "button", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(icon->onAssignSGBMemberVariable(c.target, c.name, button), c.bound) << c.name;
        EXPECT_EQ(icon->getButton(), c.bound ? button : nullptr) << c.name;
    }
    // A node of another class binds as nothing, and still claims the name.
    EXPECT_TRUE(icon->onAssignSGBMemberVariable(icon.get(), "button", sg::SGNode::create()));
    EXPECT_EQ(icon->getButton(), nullptr);
    // Without a button, setting the state is kept and harms nothing.
    icon->setActive(true);
    EXPECT_TRUE(icon->isActive());

    icon->onAssignSGBMemberVariable(icon.get(), "button", button);
    EXPECT_EQ(icon->createPressButtonAction(button, 32), nullptr);
    EXPECT_EQ(icon->createPressButtonAction(nullptr, 32), nullptr);
}

} // namespace
