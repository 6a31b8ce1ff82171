// Layouts that embed other layout files.
#include <functional>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBFile.h"
#include "extensions/layout-reader/SGBValue.h"
#include "layout_test_support.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

// Serves as the root of a nested layout and notes the custom properties that reach it. It has to
// be an SGBMemberVariableAssigner, since a node without that interface is given no custom
// properties.
class RecordingRoot : public SGNode, public SGBMemberVariableAssigner
{
public:
    bool onAssignSGBMemberVariable(SGObject*, const char*, SGNode*) override { return false; }
    bool onAssignSGBCustomProperty(SGObject*, const char* name, SGBValue* value) override
    {
        // Name and value are joined into one string, so a single comparison of vectors checks
        // which properties came, their values and their order. Reading the value as an int fits
        // because the tests send it Integer properties.
        custom.push_back(std::string(name) + "=" + std::to_string(value->getIntValue()));
        return true;
    }
    std::vector<std::string> custom;
};

class RecordingRootLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(RecordingRootLoader);

protected:
    // Creating another node class is all that differs; how properties and children are read is
    // inherited from SGNodeLoader.
    SGNode* createSGNode(SGNode*, SGBReader*) override { return sgCreate<RecordingRoot>(); }
};

// Describes a node that stands for another layout file. The file name is written first and the
// further properties after it, in the order given.
layout::Node placeholder(const std::string& file, std::vector<layout::Property> more = {})
{
    std::vector<layout::Property> properties = {prop(layout::SGBFile, "sgbFile", Value::text(file))};
    properties.insert(properties.end(), more.begin(), more.end());
    return node("SGBFile", properties);
}

SGNode* childAt(SGNode* n, unsigned i)
{
    // The cast is unchecked and the index must be below the child count. A node that never had a
    // child may have no array at all, which is why the callers assert counts or know their layout.
    return static_cast<SGNode*>(n->getChildren()->objectAtIndex(i));
}

class NestedTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // The name must equal the class name written into the layouts, and the base SetUp must
        // have run, as it makes the library.
        library->registerSGNodeLoader("RecordingRoot", RecordingRootLoader::loader());
    }
    // googletest builds a new fixture object for each test, so the files one test writes are gone
    // before the next one starts.
    layouttest::TempFolder folder;
};

} // namespace

TEST_F(NestedTest, NestedRootTakesThePlaceholdersPlaceAndLooks)
{
    folder.write("ui.v2/panel.sgbi",
                 layout::writeDocument(layouttest::document(node(
                     "SGNode", {prop(layout::Integer, "tag", Value::integer(99)),
                                prop(layout::Check, "visible", Value::check(false))},
                     {node("SGNode")}))));
    // The editor's source name: its extension is replaced, the dot in the folder kept.
    layout::Node slot = placeholder("ui.v2/panel.ccb", {
        prop(layout::Position, "position", Value::position(30, 40)),
        prop(layout::Degrees, "rotation", Value::number(15)),
        prop(layout::ScaleLock, "scale", Value::scaleLock(2, 3)),
        prop(layout::Integer, "tag", Value::integer(7)),
        prop(layout::Check, "visible", Value::check(false)),
    });
    // The placeholder has a child of its own, which must move to the embedded root along with the
    // placeholder's looks.
    slot.children = {node("SGNode", {prop(layout::Integer, "tag", Value::integer(8))})};
    SGNode* root = read(layouttest::document(node("SGNode", {}, {slot})));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    SGNode* embedded = childAt(root, 0);
    EXPECT_EQ(dynamic_cast<SGBFile*>(embedded), nullptr) << "the placeholder is not in the tree";
    EXPECT_EQ(embedded->getPosition().x, 30);
    EXPECT_EQ(embedded->getPosition().y, 40);
    EXPECT_EQ(embedded->getRotation(), 15);
    EXPECT_EQ(embedded->getScaleX(), 2);
    EXPECT_EQ(embedded->getScaleY(), 3);
    // The nested file says 99 and the placeholder says 7: the placeholder's value wins.
    EXPECT_EQ(embedded->getTag(), 7);
    EXPECT_TRUE(embedded->isVisible()) << "shown whatever either file said";
    ASSERT_EQ(embedded->getChildrenCount(), 2u) << "its own child and the placeholder's";
    // The nested file's own child keeps index 0, and the placeholder's child is added behind it.
    EXPECT_EQ(childAt(embedded, 1)->getTag(), 8);
    EXPECT_NE(dynamic_cast<SGBAnimationManager*>(embedded->getUserObject()), nullptr)
        << "the nested root carries its own manager";
    // Two files, two managers: the sequences of the nested layout are played apart from those of
    // the enclosing one.
    EXPECT_NE(embedded->getUserObject(), root->getUserObject());
}

TEST_F(NestedTest, NameWithoutExtensionGetsOne)
{
    // The mark to look for sits on a child, because the nested root's own tag gives way to that of
    // the placeholder.
    folder.write("plain.sgbi", layout::writeDocument(layouttest::document(node(
                                   "SGNode", {}, {node("SGNode", {prop(layout::Integer, "tag", Value::integer(5))})}))));
    SGNode* root = read(layouttest::document(node("SGNode", {}, {placeholder("plain")})));
    ASSERT_NE(root, nullptr);
    SGNode* embedded = childAt(root, 0);
    ASSERT_EQ(dynamic_cast<SGBFile*>(embedded), nullptr) << "plain.sgbi was read";
    ASSERT_EQ(embedded->getChildrenCount(), 1u);
    EXPECT_EQ(childAt(embedded, 0)->getTag(), 5);
}

TEST_F(NestedTest, MissingOrBrokenNestedFileLeavesAnEmptyPlaceholder)
{
    // The magic and the packed version 5 (0x0C) are right, so the header is accepted and the read
    // fails in what comes after it. That makes it a different failure from the file that is not
    // there.
    folder.write("broken.sgbi", {'i', 'b', 's', 'g', 0x0C, 0x00, 0x7F});
    for (const char* name : {"missing.ccb", "broken.ccb"}) {
        std::string log;
        testing::internal::CaptureStdout();
        SGNode* root = read(layouttest::document(node(
            "SGNode", {}, {placeholder(name, {prop(layout::Integer, "tag", Value::integer(4))}),
                           node("SGNode", {prop(layout::Integer, "tag", Value::integer(6))})})));
        log = testing::internal::GetCapturedStdout();
        ASSERT_NE(root, nullptr) << name;
        ASSERT_EQ(root->getChildrenCount(), 2u) << name;
        // For an embedded file this cast gives null, since the placeholder is replaced. Here it
        // must succeed, as there is nothing to replace it with.
        auto* empty = dynamic_cast<SGBFile*>(childAt(root, 0));
        ASSERT_NE(empty, nullptr) << name << ": the placeholder stays as an empty node";
        EXPECT_EQ(empty->getSGBFileNode(), nullptr);
        EXPECT_EQ(empty->getChildrenCount(), 0u);
        EXPECT_EQ(empty->getTag(), 4);
        // A nested file that fails costs only its own part, and the sibling behind it is still
        // read. An unknown class in the enclosing file itself would end the whole read.
        EXPECT_EQ(childAt(root, 1)->getTag(), 6) << "the rest of the file is read";
    }
}

TEST_F(NestedTest, LayoutThatIncludesItselfIsRefused)
{
    // a includes b, b includes a.
    folder.write("a.sgbi", layout::writeDocument(layouttest::document(
                               node("SGNode", {prop(layout::Integer, "tag", Value::integer(1))},
                                    {placeholder("b.ccb")}))));
    folder.write("b.sgbi", layout::writeDocument(layouttest::document(
                               node("SGNode", {prop(layout::Integer, "tag", Value::integer(2))},
                                    {placeholder("a.ccb")}))));
    // The loop closes only if the outermost layout is itself known by its file name, so this test
    // reads from a file and not through read(), which takes bytes.
    auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
    reader->autorelease();
    testing::internal::CaptureStdout();
    // The name is given without extension here and as "a.ccb" inside b, so both spellings must be
    // recognised as one file for the loop to be noticed.
    SGNode* a = reader->readNodeGraphFromFile("a", nullptr, SGSize(480, 320));
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getTag(), 1);
    SGNode* b = childAt(a, 0);
    ASSERT_EQ(dynamic_cast<SGBFile*>(b), nullptr) << "b is read once";
    ASSERT_EQ(b->getChildrenCount(), 1u);
    auto* loop = dynamic_cast<SGBFile*>(childAt(b, 0));
    ASSERT_NE(loop, nullptr) << "a inside b stays an empty placeholder";
    EXPECT_EQ(loop->getSGBFileNode(), nullptr);
    // The placeholder looks the same for a missing file, so the log is what shows that the loop
    // was the reason.
    EXPECT_NE(log.find("includes itself"), std::string::npos) << log;
}

TEST_F(NestedTest, ExtraPropertiesGoToTheNestedRootWhenItDeclaresTheFirst)
{
    layout::Node inner = node("RecordingRoot");
    // These declare the names A and B. Their zeros are delivered to the root too, as the first two
    // entries of its list.
    inner.extraProperties = {prop(layout::Integer, "A", Value::integer(0)),
                             prop(layout::Integer, "B", Value::integer(0))};
    folder.write("inner.sgbi", layout::writeDocument(layouttest::document(inner)));

    struct Case
    {
        std::vector<std::pair<std::string, int>> extras;
        std::vector<std::string> delivered;
    };
    // In the first row C is not declared, yet it arrives because the declared A came before it. In
    // the second row C comes first and is dropped, while A behind it is delivered. The order of
    // the extras therefore matters, not just their names.
    const Case cases[] = {
        {{{"A", 1}, {"C", 2}}, {"A=1", "C=2"}},
        {{{"C", 2}, {"A", 1}}, {"A=1"}},
        {{{"B", 3}}, {"B=3"}},
    };
    for (const Case& c : cases) {
        layout::Node slot = placeholder("inner");
        for (const auto& extra : c.extras)
            slot.extraProperties.push_back(prop(layout::Integer, extra.first, Value::integer(extra.second)));
        SGNode* root = read(layouttest::document(node("SGNode", {}, {slot})));
        ASSERT_NE(root, nullptr);
        auto* nested = dynamic_cast<RecordingRoot*>(childAt(root, 0));
        ASSERT_NE(nested, nullptr);
        // The nested root's own extra properties come first, from its own read.
        std::vector<std::string> got(nested->custom.begin() + 2, nested->custom.end());
        EXPECT_EQ(got, c.delivered) << c.extras.front().first;
        // During the read the root's user object serves for the list of declared names; once the
        // read is over it has to be the animation manager.
        EXPECT_NE(dynamic_cast<SGBAnimationManager*>(nested->getUserObject()), nullptr)
            << "the list of names is gone after the read";
    }
}

TEST_F(NestedTest, NestedAutoPlayStartsDuringTheEnclosingRead)
{
    layout::Node inner = node("SGNode");
    // The timeline belongs to sequence 0 and turns the node from 33 degrees at time 0 to 90 at
    // time 1, both unlike the plain property value 5.
    inner.timelines = {{0, {{"rotation", layout::Degrees, {{0, 1, 0, Value::number(33)},
                                                            {1, 1, 0, Value::number(90)}}}}}};
    inner.properties = {prop(layout::Degrees, "rotation", Value::number(5))};
    layout::Document innerDoc = layouttest::document(inner);
    innerDoc.sequences = {layout::Sequence{1, "spin", 0, -1, {}, {}}};
    // Names the sequence by its id, the 0 in the line above; -1 would mean that nothing starts by
    // itself.
    innerDoc.autoPlaySequenceId = 0;
    folder.write("spin.sgbi", layout::writeDocument(innerDoc));

    SGNode* root = read(layouttest::document(node("SGNode", {}, {placeholder("spin")})));
    ASSERT_NE(root, nullptr);
    // The first keyframe is set at once when the timeline starts; the placeholder's own
    // rotation (0) is then given to the embedded root.
    SGNode* embedded = childAt(root, 0);
    auto* manager = dynamic_cast<SGBAnimationManager*>(embedded->getUserObject());
    ASSERT_NE(manager, nullptr);
    // Nobody asked for the sequence to run, so the read itself started it. It lasts one second and
    // the test lets no time pass, so it is still the running one.
    EXPECT_STREQ(manager->getRunningSequenceName(), "spin");
}

TEST_F(NestedTest, NestedNamesMustStayInsideTheResourceFolders)
{
    // A valid layout just outside the search path, reachable by climbing or by its full path.
    const std::string leaf = "escape-" + std::to_string(::getpid());
    layouttest::TempFolder outside;
    // The folder put itself on the search path when it was made. It has to come off again, or the
    // file would count as a resource and the test would prove nothing.
    sg::SGFileUtils::sharedFileUtils()->removeSearchPath(outside.path());
    outside.write(leaf + ".sgbi", layout::writeDocument(layouttest::document(node("SGNode"))));
    // Cutting five characters takes off "/tmp/". A folder /tmp/x/ gives ../x/ and the file name,
    // which climbs out of the fixture's folder and down into its neighbour.
    const std::string climbing = "../" + outside.path().substr(5) + leaf + ".ccb";
    for (const std::string& name : {climbing, outside.path() + leaf + ".ccb"}) {
        testing::internal::CaptureStdout();
        SGNode* root = read(layouttest::document(node("SGNode", {}, {placeholder(name)})));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(root, nullptr) << name;
        auto* empty = dynamic_cast<SGBFile*>(childAt(root, 0));
        ASSERT_NE(empty, nullptr) << name;
        EXPECT_EQ(empty->getSGBFileNode(), nullptr) << name;
        // A file that is merely not found leaves the same empty placeholder. The log line proves
        // that the name was refused although the file exists.
        EXPECT_NE(log.find("leaves the resource folders"), std::string::npos) << name << log;
    }
}

// A nested root sized 100% fills the placeholder's parent, not the window: the placeholder
// has no parent of its own while its properties are read.
TEST_F(NestedTest, NestedRootIsSizedByThePlaceholdersParent)
{
    folder.write("full.sgbi", layout::writeDocument(layouttest::document(node(
                                  "SGNode", {prop(layout::Size, "contentSize",
                                                  Value::size(100, 50, kSGBSizeTypePercent))}))));
    layout::Node box = node("SGNode", {prop(layout::Size, "contentSize", Value::size(100, 50))},
                            {placeholder("full")});
    SGNode* root = read(layouttest::document(node("SGNode", {}, {box})), nullptr, SGSize(480, 320));
    ASSERT_NE(root, nullptr);
    SGNode* embedded = childAt(childAt(root, 0), 0);
    ASSERT_EQ(dynamic_cast<SGBFile*>(embedded), nullptr);
    EXPECT_EQ(embedded->getContentSize().width, 100);
    // Half of the box's height of 50. Measured against the 480 x 320 container, the nested root
    // would have come out as 480 x 160.
    EXPECT_EQ(embedded->getContentSize().height, 25);
}

// Each level includes the next four times: without a budget over the whole read, six levels
// open 4 + 16 + ... + 1024 files.
TEST_F(NestedTest, NestedFilesOfOneReadHaveABudget)
{
    const int levels = 6;
    for (int level = 0; level < levels; ++level) {
        layout::Node n = node("SGNode");
        // The last level gets no placeholders, so the chain of files ends there.
        if (level + 1 < levels) {
            for (int i = 0; i < 4; ++i)
                n.children.push_back(placeholder("fan" + std::to_string(level + 1)));
        }
        folder.write("fan" + std::to_string(level) + ".sgbi",
                     layout::writeDocument(layouttest::document(n)));
    }
    auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
    reader->autorelease();
    testing::internal::CaptureStdout();
    SGNode* root = reader->readNodeGraphFromFile("fan0", nullptr, SGSize(480, 320));
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    int embedded = 0;
    // A std::function gives the lambda a name it can call itself by, which a lambda held in auto
    // could not do.
    std::function<void(SGNode*)> count = [&](SGNode* n) {
        // Every nested root carries its own manager.
        if (n != root && dynamic_cast<SGBAnimationManager*>(n->getUserObject()))
            ++embedded;
        if (n->getChildren())
            for (SGObject* child : *n->getChildren())
                count(static_cast<SGNode*>(child));
    };
    count(root);
    // Without a limit the count would be 4 + 16 + 64 + 256 + 1024 = 1364. The exact match also
    // shows that files are embedded right up to the limit, not stopped short of it.
    EXPECT_EQ(embedded, int(SGBReader::kMaxNestedFiles));
    EXPECT_NE(log.find("too many nested layout files"), std::string::npos);
    // The budget belongs to one read: another read starts afresh.
    auto* again = new SGBReader(library, nullptr, nullptr, nullptr);
    again->autorelease();
    testing::internal::CaptureStdout();
    // Starting at fan3 opens 4 files of level 4 and 16 of level 5. These 20 fit the budget, unless
    // the files of the first read were still being counted.
    ASSERT_NE(again->readNodeGraphFromFile("fan3", nullptr, SGSize(480, 320)), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("too many"), std::string::npos);
}
