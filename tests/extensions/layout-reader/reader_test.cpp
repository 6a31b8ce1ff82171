// Reading layouts: the header, the node graph with its properties and bindings, and files
// that are cut short or lie about their sizes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGString.h"
#include "engine/layers/SGLayer.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGBValue.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "layout_test_support.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A node that records what the reader hands it.
class RecordingNode : public SGNode, public SGBMemberVariableAssigner, public SGNodeLoaderListener
{
public:
    // Made through sgCreate like the nodes of a layout, so a test can also use one as the owner.
    static RecordingNode* create() { return sgCreate<RecordingNode>(); }

    bool onAssignSGBMemberVariable(SGObject*, const char* name, SGNode* node) override
    {
        events.push_back(std::string("member ") + name);
        // The pointers are kept without a retain, here and for the custom values, so they are of
        // use only while the test runs.
        members.push_back(node);
        // True tells the reader that the member is taken; false would make it ask its own assigner
        // next.
        return takeMembers;
    }
    bool onAssignSGBCustomProperty(SGObject*, const char* name, SGBValue* value) override
    {
        events.push_back(std::string("custom ") + name);
        customTypes.push_back(value->getType());
        customValues.push_back(value);
        return true;
    }
    void onNodeLoaded(SGNode* node, SGNodeLoader*) override
    {
        // A node whose layout gives no tag is noted as "loaded -1".
        events.push_back("loaded " + std::to_string(node->getTag()));
    }

    bool takeMembers = true;
    // Bindings, custom properties and load notices share one list, so a test can check their order
    // against each other.
    std::vector<std::string> events;
    std::vector<SGNode*> members;
    std::vector<int> customTypes;
    std::vector<SGBValue*> customValues;
};

class RecordingNodeLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(RecordingNodeLoader);

protected:
    // The base loader does the reading; creating a node that listens and records is the one
    // difference.
    SGNode* createSGNode(SGNode*, SGBReader*) override { return RecordingNode::create(); }
};

// The reader's own assigner, asked when the target does not take a member.
class ReaderAssigner : public SGBMemberVariableAssigner
{
public:
    bool onAssignSGBMemberVariable(SGObject*, const char* name, SGNode*) override
    {
        names.push_back(name);
        return true;
    }
    bool onAssignSGBCustomProperty(SGObject*, const char* name, SGBValue*) override
    {
        // Recorded so that a test can show this is not called: custom properties are not passed on
        // to the reader's assigner the way members are.
        names.push_back(std::string("custom ") + name);
        return true;
    }
    std::vector<std::string> names;
};

class ReaderTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // Tests that want a recording root write the class name "Recording", which finds its
        // loader through this entry.
        library->registerSGNodeLoader("Recording", RecordingNodeLoader::loader());
    }

    // The log lines a read writes, with its result.
    SGNode* readLogged(const Bytes& bytes, std::string* log)
    {
        // The capture begins before the read and is closed before returning, so one test may call
        // this several times. The log pointer must not be null, and its earlier text is replaced.
        testing::internal::CaptureStdout();
        SGNode* root = read(bytes);
        *log = testing::internal::GetCapturedStdout();
        return root;
    }
};

layout::Node tagged(const std::string& className, int tag, std::vector<layout::Node> children = {})
{
    // The tag is how the tests recognise a node again in the tree and in the recorded events.
    return node(className, {prop(layout::Integer, "tag", Value::integer(tag))}, std::move(children));
}

} // namespace

TEST_F(ReaderTest, HeaderMustCarryTheMagicAndVersionFive)
{
    Bytes good = layout::writeDocument(layouttest::document(node("SGNode")));
    std::string log;
    EXPECT_NE(readLogged(good, &log), nullptr);

    // A file begins with the letters "ibsg". This is the same word turned round, which a reader
    // with the byte order wrong would accept.
    Bytes swapped = good;
    swapped[0] = 'g';
    swapped[1] = 's';
    swapped[2] = 'b';
    swapped[3] = 'i';
    EXPECT_EQ(readLogged(swapped, &log), nullptr);
    EXPECT_EQ(log, "") << "a wrong magic is refused silently";

    layout::Document old = layouttest::document(node("SGNode"));
    old.version = 4;
    EXPECT_EQ(readLogged(layout::writeDocument(old), &log), nullptr);
    EXPECT_NE(log.find("WARNING! Incompatible sgbi file version (file: 4 reader: 5)"),
              std::string::npos)
        << log;

    // Two letters of the magic and then no data at all: the header check itself must not read past
    // the end.
    EXPECT_EQ(readLogged(Bytes{'i', 'b'}, &log), nullptr);
    EXPECT_EQ(readLogged(Bytes{}, &log), nullptr);
}

TEST_F(ReaderTest, CommonPropertiesAreApplied)
{
    layout::Node root = node("SGNode", {
        prop(layout::Position, "position", Value::position(10, 20, 1)),
        prop(layout::Size, "contentSize", Value::size(50, 10, 1)),
        prop(layout::Point, "anchorPoint", Value::point(0.5f, 0.25f)),
        prop(layout::ScaleLock, "scale", Value::scaleLock(2, 3)),
        prop(layout::Degrees, "rotation", Value::number(45)),
        prop(layout::Integer, "tag", Value::integer(-7)),
        prop(layout::Check, "visible", Value::check(false)),
        prop(layout::Check, "ignoreAnchorPointForPosition", Value::check(true)),
        prop(layout::FloatXY, "skew", Value::point(5, 6)),
    });
    // Goes through read() with its default container of 480 x 320, on which the position and size
    // expected below depend.
    SGNode* n = read(layouttest::document(root));
    ASSERT_NE(n, nullptr);
    // Placed from the top left of the 480 x 320 container; half its width, a tenth its height.
    EXPECT_EQ(n->getPosition().x, 10);
    // Type 1 measures y downward from the top: 320 - 20 = 300.
    EXPECT_EQ(n->getPosition().y, 300);
    EXPECT_EQ(n->getContentSize().width, 240);
    EXPECT_EQ(n->getContentSize().height, 32);
    EXPECT_EQ(n->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(n->getAnchorPoint().y, 0.25f);
    EXPECT_EQ(n->getScaleX(), 2);
    EXPECT_EQ(n->getScaleY(), 3);
    EXPECT_EQ(n->getRotation(), 45);
    EXPECT_EQ(n->getTag(), -7);
    EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(n->getSkewX(), 5);
    EXPECT_EQ(n->getSkewY(), 6);
}

TEST_F(ReaderTest, PositionAndSizeTypesAreRelativeToTheParent)
{
    struct PositionCase
    {
        float x, y;
        int type;
        float ex, ey;
    };
    // Types 0 to 3 measure from the bottom left, top left, top right and bottom right corner: type
    // 2 gives 480 - 10 = 470 and 320 - 20 = 300. Type 4 is a percentage cut to whole units, so
    // 33.3 percent of 480, 159.84, becomes 159. Type 5 leaves the values as they are, and the
    // unknown type 9 gives 0, 0.
    const PositionCase positions[] = {
        {10, 20, 0, 10, 20},   {10, 20, 1, 10, 300},  {10, 20, 2, 470, 300},
        {10, 20, 3, 470, 20},  {50, 50, 4, 240, 160}, {33.3f, 0, 4, 159, 0},
        {10, 20, 5, 10, 20},   {10, 20, 9, 0, 0},
    };
    for (const PositionCase& c : positions) {
        layout::Node child = node("SGNode", {prop(layout::Position, "position", Value::position(c.x, c.y, c.type))});
        // The child is placed by its parent node's content size, not by the container given to the
        // read. The root must therefore carry a size of its own.
        SGNode* root = read(layouttest::document(node(
            "SGNode", {prop(layout::Size, "contentSize", Value::size(480, 320))}, {child})));
        ASSERT_NE(root, nullptr);
        SGNode* n = static_cast<SGNode*>(root->getChildren()->objectAtIndex(0));
        EXPECT_EQ(n->getPosition().x, c.ex) << "type " << c.type;
        EXPECT_EQ(n->getPosition().y, c.ey) << "type " << c.type;
    }

    struct SizeCase
    {
        float w, h;
        int type;
        float ew, eh;
    };
    // Type 1 takes both values as percentages and type 2 subtracts them from the container: 480 -
    // 10 = 470 and 320 - 10 = 310. Types 3 and 4 mix the two ways: 50 percent of the width with a
    // height of 7, or a width of 7 with half the height. Types 0 and 5 leave the numbers alone.
    const SizeCase sizes[] = {
        {10, 10, 0, 10, 10},  {50, 25, 1, 240, 80}, {10, 10, 2, 470, 310},
        {50, 7, 3, 240, 7},   {7, 50, 4, 7, 160},   {3, 4, 5, 3, 4},
    };
    for (const SizeCase& c : sizes) {
        // The node is the root here, so the container is the 480 x 320 that read() passes.
        SGNode* n = read(layouttest::document(
            node("SGNode", {prop(layout::Size, "contentSize", Value::size(c.w, c.h, c.type))})));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getContentSize().width, c.ew) << "type " << c.type;
        EXPECT_EQ(n->getContentSize().height, c.eh) << "type " << c.type;
    }
    std::string log;
    testing::internal::CaptureStdout();
    SGNode* n = read(layouttest::document(
        node("SGNode", {prop(layout::Size, "contentSize", Value::size(3, 4, 6))})));
    log = testing::internal::GetCapturedStdout();
    ASSERT_NE(n, nullptr);
    // An unknown size type keeps the numbers as written and logs a line, unlike an unknown
    // position type, which gives zero.
    EXPECT_EQ(n->getContentSize().width, 3);
    EXPECT_NE(log.find("Unknown SGB type."), std::string::npos);
}

TEST_F(ReaderTest, PropertyForAnotherPlatformIsReadButNotHandled)
{
    // The position parse places the node itself; the handler, which would log an unknown
    // name, is not called.
    SGNode* n = nullptr;
    std::string log;
    layout::Node root = node("SGNode", {
        prop(layout::Position, "elsewhere", Value::position(7, 8), 2),
        prop(layout::FloatVar, "ignored", Value::floatVar(1, 2), 2),
        prop(layout::Integer, "tag", Value::integer(3)),
    });
    n = readLogged(layout::writeDocument(layouttest::document(root)), &log);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getPosition().x, 7);
    EXPECT_EQ(n->getTag(), 3);
    // A FloatVar with a name no loader knows would log "Unexpected property", as the next test
    // shows. The empty log is therefore the proof that the handler was left out.
    EXPECT_EQ(log, "");
}

TEST_F(ReaderTest, UnknownNamesBecomeCustomPropertiesOrAreLogged)
{
    layout::Node root = node("Recording", {
        prop(layout::Float, "speed", Value::number(2.5f)),
        prop(layout::Integer, "lives", Value::integer(3)),
        prop(layout::Check, "boss", Value::check(true)),
        prop(layout::String, "label", Value::text("hello")),
        prop(layout::FloatVar, "wobble", Value::floatVar(1, 2)),
        prop(layout::Integer, "lives", Value::integer(4)),
    });
    std::string log;
    auto* n = static_cast<RecordingNode*>(readLogged(layout::writeDocument(layouttest::document(root)), &log));
    ASSERT_NE(n, nullptr);
    // A FloatVar has no custom form, so even a node that takes custom properties does not get it;
    // it is logged instead.
    EXPECT_NE(log.find("Unexpected property: 'wobble'!"), std::string::npos) << log;
    // A later value of the same name replaces the first and moves to the end.
    const std::vector<std::string> expected = {"custom speed", "custom boss", "custom label",
                                               "custom lives", "loaded -1"};
    EXPECT_EQ(n->events, expected);
    // Six properties were written. One is the FloatVar and two share the name "lives", which
    // leaves four.
    ASSERT_EQ(n->customValues.size(), 4u);
    EXPECT_EQ(n->customTypes, (std::vector<int>{kSGBValueTypeFloat, kSGBValueTypeBool,
                                                kSGBValueTypeString, kSGBValueTypeInt}));
    EXPECT_EQ(n->customValues[0]->getFloatValue(), 2.5f);
    EXPECT_STREQ(n->customValues[2]->getStringValue(), "hello");
    // The 4 replaced the earlier 3, and index 3 is the last place, to which the name moved.
    EXPECT_EQ(n->customValues[3]->getIntValue(), 4);
}

TEST_F(ReaderTest, CustomPropertiesOfANodeWithoutTheInterfaceReachNobody)
{
    ReaderAssigner assigner;
    // read() gives its reader no assigner, so the tests that need one build the reader themselves.
    auto* reader = new SGBReader(library, &assigner, nullptr, nullptr);
    reader->autorelease();
    layout::Node root = node("SGNode", {prop(layout::Float, "speed", Value::number(2))});
    ASSERT_NE(reader->readNodeGraphFromData(
                  layouttest::dataOf(layout::writeDocument(layouttest::document(root))), nullptr,
                  SGSize(480, 320)),
              nullptr);
    // The assigner was there to be asked, but "speed" is not offered to it: the root lacks the
    // interface, and custom properties have no second receiver.
    EXPECT_TRUE(assigner.names.empty());
}

TEST_F(ReaderTest, MembersAreBoundToTheRootOrTheOwnerInReadingOrder)
{
    // The owner is made by the test and is no part of the layout. It can take members but gets no
    // load notice.
    auto* owner = RecordingNode::create();
    layout::Node button = tagged("SGNode", 1);
    // The document root and the owner are the two targets a member can name, and each child here
    // uses a different one, so a mix-up would put a name in the wrong list.
    button.memberType = kSGBTargetTypeDocumentRoot;
    button.memberName = "button";
    layout::Node title = tagged("SGNode", 2);
    title.memberType = kSGBTargetTypeOwner;
    title.memberName = "title";
    layout::Node root = tagged("Recording", 0, {button, title});
    auto* n = static_cast<RecordingNode*>(read(layouttest::document(root), owner));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->events, (std::vector<std::string>{"member button", "loaded 0"}))
        << "the root's own onNodeLoaded comes after every binding of its document";
    // No "loaded" entry is here although the owner is a listener too, because only nodes made by
    // the read are told.
    EXPECT_EQ(owner->events, (std::vector<std::string>{"member title"}));
    ASSERT_EQ(n->members.size(), 1u);
    EXPECT_EQ(n->members[0]->getTag(), 1);
}

TEST_F(ReaderTest, MemberNotTakenByItsTargetGoesToTheReadersAssigner)
{
    ReaderAssigner assigner;
    auto* reader = new SGBReader(library, &assigner, nullptr, nullptr);
    reader->autorelease();
    layout::Node kept = tagged("SGNode", 1);
    kept.memberType = kSGBTargetTypeDocumentRoot;
    // Two ways for a member to miss its target are tried: a root that exists but cannot take it,
    // and an owner that is null. Only the first goes on to the reader's assigner.
    kept.memberName = "toRoot";
    layout::Node lost = tagged("SGNode", 2);
    lost.memberType = kSGBTargetTypeOwner;
    lost.memberName = "noOwner";
    // The root does not implement the interface.
    layout::Node root = tagged("SGNode", 0, {kept, lost});
    ASSERT_NE(reader->readNodeGraphFromData(
                  layouttest::dataOf(layout::writeDocument(layouttest::document(root))), nullptr,
                  SGSize(480, 320)),
              nullptr);
    // The owner binding has no target: nobody is asked.
    EXPECT_EQ(assigner.names, (std::vector<std::string>{"toRoot"}));
}

TEST_F(ReaderTest, ExtraPropertyNamesOfTheRootAreGoneAfterTheRead)
{
    layout::Node child = tagged("SGNode", 1);
    child.extraProperties = {prop(layout::Float, "childExtra", Value::number(1))};
    layout::Node root = tagged("SGNode", 0, {child});
    // Extra names on the root are kept in its user object during the read, so it must hold the
    // manager again by the end.
    root.extraProperties = {prop(layout::Float, "rootExtra", Value::number(1))};
    layout::Document d = layouttest::document(root);
    d.sequences = {layout::Sequence{1, "idle", 0, -1, {}, {}}};
    SGNode* n = read(d);
    ASSERT_NE(n, nullptr);
    EXPECT_NE(dynamic_cast<SGBAnimationManager*>(n->getUserObject()), nullptr)
        << "the root carries its animation manager";
    // The child declares an extra property too, but it is not the root: neither a list of names
    // nor a manager may be left on it.
    EXPECT_EQ(static_cast<SGNode*>(n->getChildren()->objectAtIndex(0))->getUserObject(), nullptr);
}

TEST_F(ReaderTest, ChildrenAreAddedInFileOrder)
{
    // The grandchild with tag 11 comes between children 1 and 2 in the file, so this also checks
    // that the reader returns to the right parent afterwards.
    layout::Node root = tagged("SGNode", 0, {tagged("SGNode", 1, {tagged("SGNode", 11)}),
                                             tagged("SGNode", 2), tagged("SGNode", 3)});
    SGNode* n = read(layouttest::document(root));
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->getChildrenCount(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<SGNode*>(n->getChildren()->objectAtIndex(i))->getTag(), int(i + 1));
    auto* first = static_cast<SGNode*>(n->getChildren()->objectAtIndex(0));
    EXPECT_EQ(static_cast<SGNode*>(first->getChildren()->objectAtIndex(0))->getTag(), 11);
}

TEST_F(ReaderTest, UnknownClassStopsTheWholeReadWithALogLine)
{
    // A sound sibling follows the unknown one. The reader must not go on to it, as it cannot tell
    // where the unknown node's data ends.
    layout::Node root = tagged("SGNode", 0, {tagged("NoSuchClass", 1), tagged("SGNode", 2)});
    std::string log;
    EXPECT_EQ(readLogged(layout::writeDocument(layouttest::document(root)), &log), nullptr);
    EXPECT_NE(log.find("no corresponding node loader for NoSuchClass"), std::string::npos) << log;

    // The same failure at the root, where no tree has been started yet.
    EXPECT_EQ(readLogged(layout::writeDocument(layouttest::document(tagged("Nope", 0))), &log),
              nullptr);
    EXPECT_NE(log.find("no corresponding node loader for Nope"), std::string::npos);
}

TEST_F(ReaderTest, PropertyTypeAboveTheLastStopsTheReadWithALogLine)
{
    // Nothing after the unknown type is at a property boundary: the tag after it must not
    // be applied from misread bytes, and the read gives null.
    auto* root = RecordingNode::create();
    // 28 is one above the last known type. The type is a plain int in prop, so the writer can be
    // made to write a value the reader does not know.
    layout::Node bad = node("Recording", {
        prop(28, "mystery", Value{}),
        prop(layout::Integer, "tag", Value::integer(5)),
    });
    // The variable named root is passed as the owner below. The binding gives the broken node a
    // chance to reach it, and the empty list of events shows that it does not.
    bad.memberType = kSGBTargetTypeOwner;
    bad.memberName = "bad";
    std::string log;
    testing::internal::CaptureStdout();
    SGNode* n = read(layouttest::document(tagged("SGNode", 0, {bad})), root);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, nullptr);
    EXPECT_NE(log.find("Unexpected property type: '28'!"), std::string::npos) << log;
    EXPECT_TRUE(root->events.empty()) << "the broken node is bound to nobody";
}

// Every cut of a valid file, and files whose counts or indices lie, give null: the reader
// never reads past its data (checked by the sanitizer build) nor trusts a count.
TEST_F(ReaderTest, TruncatedFilesGiveNull)
{
    layout::Node child = node("SGNode", {prop(layout::Point, "anchorPoint", Value::point(0.5f, 1)), prop(layout::Color3, "tint", Value::color3(1, 2, 3)),
                                           prop(layout::Text, "note", Value::text("x"))});
    // The layout has a timeline with two kinds of easing, a sequence with a callback and a sound,
    // properties and two children, so the cuts fall into many different parts of the format.
    child.timelines = {{0, {{"rotation", layout::Degrees, {{0, 1, 0, Value::number(0)},
                                                           {1, 2, 2.0f, Value::number(90)}}}}}};
    layout::Node root = tagged("SGLayer", 0, {child, tagged("SGNode", 2)});
    layout::Document d = layouttest::document(root);
    d.sequences = {layout::Sequence{1.5f, "intro", 0, -1, {{0.5f, "onIntro", 1}},
                                    {{0.25f, "click.wav", 1, 0, 1}}}};
    d.autoPlaySequenceId = -1;
    const Bytes full = layout::writeDocument(d);
    // The whole file has to be readable first; otherwise the nulls below could come from some
    // other mistake in it.
    ASSERT_NE(read(full), nullptr);
    // Runs from no bytes at all up to one byte short of the file, so even the loss of the last
    // byte must be noticed.
    for (std::size_t size = 0; size < full.size(); ++size) {
        std::string log;
        const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(size));
        EXPECT_EQ(readLogged(cut, &log), nullptr) << "cut at " << size << " of " << full.size();
    }
}

TEST_F(ReaderTest, CountsAndIndicesThatCannotBeRightAreRefused)
{
    // Writes the start of a file up to its string count. These files are put together by hand
    // because the counts in them must not match what follows, which a document written from a node
    // tree could not give.
    auto header = [](layout::BitWriter& w, std::uint32_t strings) {
        for (char c : std::string("ibsg"))
            w.putByte(std::uint8_t(c));
        w.putUnsigned(5);
        w.putBool(false);
        w.putUnsigned(strings);
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        layout::BitWriter w;
        // Nothing follows this count. A reader that reserved room for it before looking at the
        // data left would ask for over two thousand million entries.
        header(w, 0x7FFFFFFF);
        cases.push_back({"string count far above the data", w.bytes()});
    }
    {
        layout::BitWriter w;
        header(w, 1);
        w.putUTF8("SGNode");
        w.putUnsigned(1000000);
        cases.push_back({"sequence count far above the data", w.bytes()});
    }
    {
        layout::BitWriter w;
        header(w, 1);
        w.putUTF8("SGNode");
        w.putUnsigned(0);
        w.putSigned(-1);
        w.putUnsigned(7); // class name: no string 7
        // Sixteen more bytes, each a packed zero, so the data does not simply run out. The file is
        // refused for the index alone.
        w.putBytes(Bytes(16, 0x01));
        cases.push_back({"class name index outside the table", w.bytes()});
    }
    {
        layout::BitWriter w;
        header(w, 1);
        w.putUTF8("SGNode");
        w.putUnsigned(0);
        w.putSigned(-1);
        // String 0 is "SGNode", so this node is valid up to its child count, the one value meant
        // to fail.
        w.putUnsigned(0); // class
        w.putUnsigned(0); // no member
        w.putUnsigned(0); // no timelines
        w.putUnsigned(0); // no properties
        w.putUnsigned(0);
        w.putUnsigned(0x7FFFFFF0); // children
        cases.push_back({"child count far above the data", w.bytes()});
    }
    for (const Case& c : cases) {
        std::string log;
        EXPECT_EQ(readLogged(c.bytes, &log), nullptr) << c.what;
        // Null alone could come from another refusal, such as a wrong version. The message shows
        // that the file was turned down for its contents.
        EXPECT_NE(log.find("SGBReader: invalid layout data"), std::string::npos) << c.what << log;
    }
}

// Timelines are played by actions that divide by their times: a time that is no finite
// number cannot be played and refuses the file.
TEST_F(ReaderTest, TimesThatAreNotFiniteAreRefused)
{
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    for (float t : bad) {
        // The places are a sequence's duration, a callback's time, a keyframe's time and an easing
        // rate. With three bad values that makes twelve files.
        for (int where = 0; where < 4; ++where) {
            layout::Node n = node("SGNode");
            layout::Document d = layouttest::document(n);
            // Each file has a valid sequence 0, which the timelines below refer to, so the bad
            // number is the one thing wrong with it.
            d.sequences = {layout::Sequence{1, "a", 0, -1, {}, {}}};
            if (where == 0)
                d.sequences[0].duration = t;
            else if (where == 1)
                d.sequences[0].callbacks = {{t, "cb", 1}};
            else if (where == 2)
                d.root.timelines = {{0, {{"rotation", layout::Degrees, {{t, 1, 0, Value::number(0)}}}}}};
            else // an easing rate
                d.root.timelines = {{0, {{"rotation", layout::Degrees, {{0, 2, t, Value::number(0)}}}}}};
            std::string log;
            EXPECT_EQ(readLogged(layout::writeDocument(d), &log), nullptr) << t << " at " << where;
            EXPECT_NE(log.find("not a finite number"), std::string::npos) << log;
        }
    }
}

TEST_F(ReaderTest, NodeTreesDeeperThanTheCapAreRefused)
{
    // Builds depth + 1 nodes in a line, as depth 0 is already one node. The chain is wrapped from
    // the inside out, so the last node made is the root.
    auto chain = [](int depth) {
        layout::Node n = node("SGNode");
        for (int i = 0; i < depth; ++i)
            n = node("SGNode", {}, {n});
        return n;
    };
    // This chain has exactly kMaxNodeDepth nodes and is still read, so the cap itself is allowed.
    EXPECT_NE(read(layouttest::document(chain(SGBReader::kMaxNodeDepth - 1))), nullptr);
    std::string log;
    EXPECT_EQ(readLogged(layout::writeDocument(layouttest::document(chain(SGBReader::kMaxNodeDepth + 5))), &log),
              nullptr);
    EXPECT_NE(log.find("nested too deeply"), std::string::npos) << log;
}

// Packed integers can carry up to 33 bits: one past the signed 32-bit range must fail the
// read rather than wrap onto a small, valid value (2^32 onto string 0, 2^32 - 1 onto -1).
TEST_F(ReaderTest, PackedIntegersPastThirtyTwoBitsAreRefused)
{
    // One node "SGNode" with nothing in it, with the auto-play id and the class name's
    // index given as packed codes.
    auto file = [](std::uint64_t autoPlayCode, std::uint64_t classCode) {
        layout::BitWriter w;
        for (char ch : std::string("ibsg"))
            w.putByte(std::uint8_t(ch));
        w.putUnsigned(5);
        w.putBool(false);
        w.putUnsigned(1);
        w.putUTF8("SGNode");
        w.putUnsigned(0); // no timelines
        // putCode takes the finished code and does not derive it from a value, so codes can be
        // written here that no 32-bit value has.
        w.putCode(autoPlayCode);
        w.putCode(classCode);
        for (int i = 0; i < 5; ++i)
            w.putUnsigned(0); // member, animated timelines, properties (two counts), children
        return w.bytes();
    };
    const std::uint64_t two32 = std::uint64_t(1) << 32;
    struct Case
    {
        const char* what;
        std::uint64_t classCode;    // unsigned: the value plus one
        std::uint64_t autoPlayCode; // signed: 2v + 1 for v > 0, -2v for v < 0
    };
    // One field is bad in each row and the other is harmless: class code 1 is string 0 and
    // auto-play code 2 is -1. Class index 2^32 has the code 2^32 + 1; cut to 32 bits that is 1,
    // the valid string 0. Auto-play id 2^31 is one too large for an int and has the code 2 * 2^31
    // + 1 = 2^32 + 1.
    const Case cases[] = {
        {"class index 2^32", two32 + 1, 2},
        {"class index 2^32 + 1", two32 + 2, 2},
        {"class index 2^31", (std::uint64_t(1) << 31) + 1, 2},
        {"auto-play id 2^32 - 1", 1, 2 * (two32 - 1) + 1},
        {"auto-play id 2^31", 1, two32 + 1},
        {"auto-play id -(2^31 + 1)", 1, 2 * ((std::uint64_t(1) << 31) + 1)},
    };
    for (const Case& c : cases) {
        std::string log;
        // The arguments go in file order, the auto-play id before the class, which is the reverse
        // of the fields in Case.
        EXPECT_EQ(readLogged(file(c.autoPlayCode, c.classCode), &log), nullptr) << c.what;
        EXPECT_NE(log.find("SGBReader: invalid layout data"), std::string::npos) << c.what << log;
    }
    // The largest values that fit are still read: -(2^31 - 1) is the code 2^32 - 2.
    ASSERT_NE(read(file(two32 - 2, 1)), nullptr);
    // lastReader is the one the read above has just made. No sequence has this id, and it is still
    // kept as it was read.
    EXPECT_EQ(lastReader->getAnimationManager()->getAutoPlaySequenceId(), INT32_MIN + 1);
}
