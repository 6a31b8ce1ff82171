// Layout sources compiled to layouts: what the reader makes of them, and errors that say
// where they are.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBSequence.h"
#include "layout_test_support.h"
#include "tools/layout-compiler/LayoutCompiler.h"

using namespace sg;
using namespace sg::extension;

namespace {

// Feeds JSON layout sources to the compiler in-process and checks both outcomes. Good input goes
// two ways: compileSource gives a Document whose ids and types can be checked directly, while
// compileAndRead turns the same text into bytes and has the reader build live nodes from them. Bad
// input comes in tables of sources, each paired with the error text or JSON path its CompileError
// has to carry. Each source is compiled under the name menu.json, which is why the expected
// messages start with it.
class CompilerTest : public layouttest::LayoutTest
{
protected:
    // Compile errors are not caught here: a CompileError thrown for the source leaves this method
    // and fails the calling test, so it suits valid sources only.
    SGNode* compileAndRead(const std::string& source)
    {
        return read(layout::compileToBytes(source, "menu.json"));
    }
};

} // namespace

TEST_F(CompilerTest, SourceBecomesTheTreeItDescribes)
{
    // "intro" chains to a timeline declared after it and has no id of its own, so names can only
    // be resolved once the whole list is known. The order of the root's properties matters too,
    // because the checks below pick them by index.
    const char* source = R"({
      "timelines": [
        {"name": "intro", "duration": 1.5, "chain": "idle",
         "callbacks": [{"time": 1, "selector": "onShown"}]},
        {"name": "idle", "id": 7, "duration": 2}
      ],
      "autoPlay": "idle",
      "root": {
        "class": "SGLayer",
        "properties": {"contentSize": [100, 100, "percent"], "isTouchEnabled": true, "speed": 1.5,
                       "lives": 3, "boss": false},
        "children": [
          {"class": "SGNode", "member": "title",
           "properties": {"position": [50, 10, "topLeft"], "tag": 4, "rotation": 30},
           "animations": {"intro": {"rotation": [
             {"time": 0, "value": 0, "easing": "in", "option": 2},
             {"time": 1, "value": 90}]}}}
        ]
      }
    })";
    layout::Document document = layout::compileSource(source, "menu.json");
    // Fatal, since the next lines index both entries. "intro" gets id 0 without asking for one,
    // and its chain "idle" becomes the number 7, the id which that timeline states; autoPlay is
    // resolved the same way.
    ASSERT_EQ(document.sequences.size(), 2u);
    EXPECT_EQ(document.sequences[0].id, 0);
    EXPECT_EQ(document.sequences[0].chainedId, 7);
    EXPECT_EQ(document.autoPlaySequenceId, 7);
    // Custom properties take their type from their value.
    const auto& props = document.root.properties;
    // Source order is kept, so index 2 is speed (1.5, a Float), 3 is lives (3, an Integer) and 4
    // is boss (false, a Check). A number written without a fraction is what makes the difference
    // between the first two.
    ASSERT_EQ(props.size(), 5u);
    EXPECT_EQ(props[2].type, layout::Float);
    EXPECT_EQ(props[3].type, layout::Integer);
    EXPECT_EQ(props[4].type, layout::Check);

    SGNode* root = compileAndRead(source);
    ASSERT_NE(root, nullptr);
    // 100 percent of the width the fixture reads against, which is 480.
    EXPECT_EQ(root->getContentSize().width, 480);
    SGNode* title = static_cast<SGNode*>(root->getChildren()->objectAtIndex(0));
    EXPECT_EQ(title->getTag(), 4);
    // The "topLeft" corner measures y downwards: 10 below the top of a parent 320 high is 320 - 10
    // = 310.
    EXPECT_EQ(title->getPosition().y, 310);
    // The reader leaves the animation manager as the root's user object. Nothing here starts a
    // timeline, so "idle" can be running only because of autoPlay.
    auto* manager = static_cast<SGBAnimationManager*>(root->getUserObject());
    EXPECT_STREQ(manager->getRunningSequenceName(), "idle");
    auto* timelines = manager->getNodeSequences(title);
    ASSERT_NE(timelines, nullptr);
    // Two levels of lookup: the outer dictionary is keyed by the integer timeline id, here 0 for
    // "intro", and the inner one by property name. The explicit key types choose the matching
    // overload at each level.
    auto* rotation = static_cast<SGBSequenceProperty*>(
        static_cast<SGDictionary*>(timelines->objectForKey(intptr_t(0)))->objectForKey(std::string("rotation")));
    ASSERT_EQ(rotation->getKeyframes()->count(), 2u);
    // The easing's "option" of 2 has to survive the trip through the bytes along with the
    // keyframe.
    EXPECT_EQ(static_cast<SGBKeyframe*>(rotation->getKeyframes()->objectAtIndex(0))->getEasingOpt(), 2);
}

TEST_F(CompilerTest, ErrorsNameTheFileTheNodeAndTheProperty)
{
    struct Case
    {
        const char* source;
        const char* expected;
    };
    // Each source holds a single fault, so only one message is possible. A child appears in the
    // node path as index, class and member name, as in 0:SGSprite(logo). The keyframe case goes
    // from time 1 back to 0.5, and the last number is too large for a double, which the parser
    // already rejects as JSON.
    const Case cases[] = {
        {R"({"root": {"class": "SGNode", "properties": {"position": [1]}}})",
         "menu.json: node 'root': property 'position': a position must be [x, y]"},
        {R"({"root": {"class": "SGNode", "children": [{"class": "SGSprite", "member": "logo",
             "properties": {"opacity": 300}}]}})",
         "menu.json: node 'root/0:SGSprite(logo)': property 'opacity': a byte must be 0 to 255"},
        {R"({"root": {"class": "SGNode", "properties": {"mystery": [1, 2]}}})",
         "menu.json: node 'root': property 'mystery': cannot tell the type"},
        {R"({"root": {"class": "SGNode", "properties": {"p": {"type": "Positon", "value": [1, 2]}}}})",
         "menu.json: node 'root': property 'p': unknown property type 'Positon'"},
        {R"({"root": {"class": "SGNode", "animations": {"nope": {}}}})",
         "menu.json: node 'root': no timeline named 'nope'"},
        {R"({"timelines": [{"name": "a", "duration": 1}], "root": {"class": "SGNode",
             "animations": {"a": {"rotation": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}}}})",
         "menu.json: node 'root': property 'rotation': keyframes must be in time order"},
        {R"({"root": {"class": "SGNode", "properties": {"position": [0, 0, "middle"]}}})",
         "menu.json: node 'root': property 'position': unknown position type \"middle\""},
        {R"({"autoPlay": "x", "root": {"class": "SGNode"}})",
         "menu.json: no timeline named 'x' to play automatically"},
        {R"({"root": {"properties": {}}})", "menu.json: node 'root': a node needs a \"class\""},
        {R"({"root": )", "menu.json: not valid JSON"},
        {R"({"root": {"class": "SGNode", "properties": {"scale": 999E99999}}})", "menu.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        try {
            layout::compileToBytes(c.source, "menu.json");
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const layout::CompileError& error) {
            // Finding the text at position 0 makes this a prefix match, so the compiler may add
            // more after it, such as the JSON path that the next test looks for.
            EXPECT_EQ(std::string(error.what()).find(c.expected), 0u)
                << "got: " << error.what() << "\nwanted: " << c.expected;
        }
    }
}

// Sources that are valid JSON but not a layout: each gives the compiler's own error naming
// the file and the JSON path of the value at fault, never another exception (the tool
// died on these with an uncaught one).
TEST_F(CompilerTest, EveryBadValueIsReportedWithItsPath)
{
    struct Case
    {
        std::string source;
        // Borrowed, not owned: the last case points into deepPath, so that string must stay alive
        // and unchanged while the cases are in use.
        const char* path;
    };
    const std::string node = R"({"class": "SGNode"})";
    // Ends in a comma and lacks the opening brace, so a case puts "{" before it and "root"
    // straight after.
    const std::string timed = R"("timelines": [{"name": "a", "duration": 1}], )";
    // Past the node cap, yet shallow enough as JSON to be parsed.
    std::string deep = node;
    // Each pass adds an object and an array around the node. After 70 passes the innermost node is
    // 70 levels below the root, and the JSON nests about twice as deep.
    for (int i = 0; i < 70; ++i)
        deep = R"({"class": "SGNode", "children": [)" + deep + "]}";
    std::string deepPath = "/root";
    // The error names the first node over the cap, 65 levels below the root, and not the innermost
    // one at 70. A change to the cap has to change this count, and the loop above must stay longer
    // than it.
    for (int i = 0; i < 65; ++i)
        deepPath += "/children/0";
    // When a container has the wrong kind the path stops at the container (/timelines); when one
    // element is wrong it goes on to the index (/timelines/0). Of the ids, 2147483647 still fits a
    // signed 32-bit integer and is refused all the same, while 4294967296 is 2 to the power 32 and
    // would turn into 0 if it were narrowed before the check.
    const Case cases[] = {
        {R"({"root": {"class": "SGNode", "properties": {"color": "#zzzzzz"}}})", "/root/properties/color"},
        {R"({"root": {"class": "SGLayerColor", "properties": {"color": "#12345g"}}})", "/root/properties/color"},
        {R"({"scriptControlled": "yes", "root": )" + node + "}", "/scriptControlled"},
        {R"({"scriptControlled": 1, "root": )" + node + "}", "/scriptControlled"},
        {R"({"timelines": [7], "root": )" + node + "}", "/timelines/0"},
        {R"({"timelines": {"a": 1}, "root": )" + node + "}", "/timelines"},
        {R"({"timelines": [{"name": "a", "duration": 1, "callbacks": [3]}], "root": )" + node + "}",
         "/timelines/0/callbacks/0"},
        {R"({"timelines": [{"name": "a", "duration": 1, "callbacks": {"time": 1}}], "root": )" + node + "}",
         "/timelines/0/callbacks"},
        {R"({"timelines": [{"name": "a", "duration": 1, "sounds": "pop.wav"}], "root": )" + node + "}",
         "/timelines/0/sounds"},
        {R"({"timelines": [{"name": "a", "duration": 1, "sounds": [[1]]}], "root": )" + node + "}",
         "/timelines/0/sounds/0"},
        {"{" + timed + R"("root": {"class": "SGNode", "animations": {"a": {"rotation": [5]}}}})",
         "/root/animations/a/rotation/0"},
        {"{" + timed + R"("root": {"class": "SGNode", "animations": {"a": {"rotation": {"type": "Degrees", "keyframes": [null]}}}}})",
         "/root/animations/a/rotation/keyframes/0"},
        {"{" + timed + R"("root": {"class": "SGNode", "animations": {"a": [1, 2]}}})", "/root/animations/a"},
        {"{" + timed + R"("root": {"class": "SGNode", "animations": {"a": 3}}})", "/root/animations/a"},
        {R"({"timelines": [{"name": "a", "duration": 1, "id": 2147483647}], "root": )" + node + "}",
         "/timelines/0/id"},
        {R"({"timelines": [{"name": "a", "duration": 1, "id": 4294967296}], "root": )" + node + "}",
         "/timelines/0/id"},
        {R"({"root": {"class": "SGNode", "properties": {"tag": 99999999999}}})", "/root/properties/tag"},
        {R"({"root": {"class": "SGNode", "children": [{"class": "SGNode", "properties": {"position": [1, "x"]}}]}})",
         "/root/children/0/properties/position/1"},
        {R"({"root": )" + deep + "}", deepPath.c_str()},
    };
    for (const Case& c : cases) {
        try {
            layout::compileToBytes(c.source, "menu.json");
            // Cut to 200 characters because the deeply nested source would flood the log.
            ADD_FAILURE() << "no error for " << c.source.substr(0, 200);
        } catch (const layout::CompileError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.find("menu.json: "), 0u) << message;
            // The closing bracket makes the path exact: "/timelines/0" is not satisfied by an
            // error at "/timelines/0/callbacks".
            EXPECT_NE(message.find(std::string("(at ") + c.path + ")"), std::string::npos)
                << "got: " << message.substr(0, 400) << "\nwanted the path " << c.path;
        } catch (const std::exception& error) {
            // Handlers are tried in order, so the compiler's own type is listed first and this one
            // takes what is left. Catching it here lets the remaining cases run.
            ADD_FAILURE() << "not the compiler's error: " << error.what() << " for "
                          << c.source.substr(0, 200);
        }
    }
}
