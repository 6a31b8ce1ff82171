// Hostile layout sources: nesting far past any layout, numbers past single precision, texts
// past what a layout stores and numbers the layout stores unsigned given negative. Each is
// the compiler's own error with the JSON path of the value at fault; none crashes it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/layout-compiler/LayoutCompiler.h"

namespace {

const int kJsonDepth = 256;

// The compiler's message for a source, or "" when it compiled.
std::string errorOf(const std::string& source)
{
    try {
        layout::compileToBytes(source, "menu.json");
    } catch (const layout::CompileError& error) {
        return error.what();
    }
    return std::string();
}

std::string repeat(const std::string& text, int times)
{
    std::string out;
    out.reserve(text.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// `levels` containers, opened with `open` and closed with `close`, around `inner`.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int levels)
{
    return repeat(open, levels) + inner + repeat(close, levels);
}

struct PathCase
{
    std::string source;
    std::string path;
};

void expectPaths(const std::vector<PathCase>& cases, const char* wanted)
{
    for (const PathCase& c : cases) {
        const std::string message = errorOf(c.source);
        if (message.empty()) {
            ADD_FAILURE() << "no error for " << c.source.substr(0, 300);
            continue;
        }
        EXPECT_EQ(message.find("menu.json: "), 0u) << message.substr(0, 300);
        EXPECT_NE(message.find(wanted), std::string::npos)
            << "got: " << message.substr(0, 300) << "\nwanted: " << wanted;
        const std::string at = "(at " + c.path + ")";
        EXPECT_EQ(message.size() >= at.size() ? message.compare(message.size() - at.size(), at.size(), at) : -1, 0)
            << "got: " << message.substr(0, 300) << "\nwanted the path " << c.path;
    }
}

} // namespace

// Parsing, copying and printing a value recurse once a level: 100,000 levels used up the
// stack. The parser now refuses the level past the cap and says where it is.
TEST(CompilerLimitsTest, DeepNestingIsRefusedWhileParsing)
{
    const int deep = 100000;
    const std::string node = R"({"class": "SGNode", "children": [)";
    // The root node is level 1; then a "children" list and a node by turns.
    std::string nodesPath = "/root";
    for (int level = 2; level <= kJsonDepth; ++level)
        nodesPath += level % 2 == 0 ? "/children" : "/0";
    const std::vector<PathCase> cases = {
        {nested("[", "", "]", deep), repeat("/0", kJsonDepth)},
        {nested(R"({"a": )", "1", "}", deep), repeat("/a", kJsonDepth)},
        {nested(R"({"a": [)", "1", "]}", deep), repeat("/a/0", kJsonDepth / 2)},
        // Inside a property, where the compiler would copy the value and print it.
        {R"({"root": {"class": "SGNode", "properties": {"p": )" + nested("[", "1", "]", deep) + "}}}",
         "/root/properties/p" + repeat("/0", kJsonDepth - 3)},
        {R"({"root": {"class": "SGNode", "properties": {"position": )" +
             nested(R"({"x": )", "1", "}", deep) + "}}}",
         "/root/properties/position" + repeat("/x", kJsonDepth - 3)},
        // Nodes, each two levels: the node cap is never reached.
        {R"({"root": )" + nested(node, "", "]}", deep) + "}", nodesPath},
        // After a number, an object and a list: each counts once in the index.
        {R"([1, {"a": [2, 3]}, [4, [5]], )" + nested("[", "", "]", deep) + "]",
         "/3" + repeat("/0", kJsonDepth - 1)},
    };
    expectPaths(cases, "not valid JSON: values nested deeper than 256 levels");

    // The cap itself parses (and is then refused for what it is); one more level does not.
    EXPECT_NE(errorOf(nested("[", "", "]", kJsonDepth)).find("a layout source must be an object"),
              std::string::npos);
    EXPECT_NE(errorOf(nested("[", "", "]", kJsonDepth + 1)).find("nested deeper"), std::string::npos);
}

// A message quotes at most the start of a value, however large the value is.
TEST(CompilerLimitsTest, MessagesQuoteABoundedPrefixOfAValue)
{
    const std::string bigList = "[" + repeat("12345678, ", 100000) + "0]";
    const std::string bigObject = "{" + repeat(R"("k": 1, )", 100000) + R"("k2": 2})";
    const std::string bigText = "\"" + std::string(200000, 'x') + "\"";
    const std::string deepList = nested("[", "", "]", 200);
    const std::string node = R"({"class": "SGNode"})";
    const std::vector<PathCase> cases = {
        {R"({"timelines": [)" + bigList + R"(], "root": )" + node + "}", "/timelines/0"},
        {R"({"timelines": )" + bigObject + R"(, "root": )" + node + "}", "/timelines"},
        {R"({"scriptControlled": )" + bigList + R"(, "root": )" + node + "}", "/scriptControlled"},
        {R"({"root": {"class": "SGNode", "properties": {"tag": )" + bigObject + "}}}",
         "/root/properties/tag"},
        {R"({"root": {"class": "SGNode", "properties": {"position": [)" + bigText + ", 1]}}}",
         "/root/properties/position/0"},
        {R"({"root": {"class": "SGNode", "properties": {"position": [0, 0, )" + bigText + "]}}}",
         "/root/properties/position/2"},
        {R"({"root": {"class": "SGNode", "properties": {"color": )" + bigList + "}}}",
         "/root/properties/color"},
        {R"({"root": {"class": "SGNode", "properties": {"color": )" + deepList + "}}}",
         "/root/properties/color"},
        {R"({"root": {"class": "SGSprite", "properties": {"displayFrame": )" + bigObject + "}}}",
         "/root/properties/displayFrame"},
        {R"({"root": {"class": "SGNode", "properties": {"visible": )" + bigText + "}}}",
         "/root/properties/visible"},
    };
    expectPaths(cases, "");
    for (const PathCase& c : cases)
        EXPECT_LT(errorOf(c.source).size(), 400u) << c.path;

    // A parse error stops in a token that can be as long as the source.
    const std::string unterminated = R"({"root": ")" + std::string(200000, 'x') + "\x01";
    const std::string message = errorOf(unterminated);
    EXPECT_EQ(message.find("menu.json: not valid JSON: "), 0u) << message.substr(0, 300);
    EXPECT_NE(message.find("line 1, column"), std::string::npos) << message.substr(0, 300);
    EXPECT_LT(message.size(), 400u);
}

// A number finite as a double but past single precision became infinity in the layout.
TEST(CompilerLimitsTest, NumbersPastSinglePrecisionAreRefusedWhereTheyAre)
{
    // Every place a number is narrowed to single precision, with $ for the number.
    struct Site
    {
        std::string source;
        std::string path;
    };
    const std::string t = R"("timelines": [{"name": "a", "duration": 1}], )";
    const std::string nodeOf = R"({"root": {"class": "SGNode", "properties": {)";
    const std::string particles = R"({"root": {"class": "SGParticleSystemQuad", "properties": {)";
    const std::string keyframes = "{" + t + R"("root": {"class": "SGNode", "animations": {"a": {)";
    const std::vector<Site> sites = {
        {nodeOf + R"("position": [$, 0]}}})", "/root/properties/position/0"},
        {nodeOf + R"("position": [0, $, "percent"]}}})", "/root/properties/position/1"},
        {nodeOf + R"("contentSize": [$, 1]}}})", "/root/properties/contentSize/0"},
        {nodeOf + R"("anchorPoint": [0, $]}}})", "/root/properties/anchorPoint/1"},
        {nodeOf + R"("p": {"type": "PointLock", "value": [$, 0]}}}})", "/root/properties/p/value/0"},
        {nodeOf + R"("skew": [0, $]}}})", "/root/properties/skew/1"},
        {nodeOf + R"("scale": $}}})", "/root/properties/scale"},
        {nodeOf + R"("scale": [1, $, "scaled"]}}})", "/root/properties/scale/1"},
        {nodeOf + R"("rotation": $}}})", "/root/properties/rotation"},
        {nodeOf + R"("insetLeft": $}}})", "/root/properties/insetLeft"},
        {nodeOf + R"("fontSize": $}}})", "/root/properties/fontSize"},
        {nodeOf + R"("fontSize": [$, "scaled"]}}})", "/root/properties/fontSize/0"},
        {nodeOf + R"("speed": $}}})", "/root/properties/speed"},
        {nodeOf + R"("p": {"type": "Float", "value": $}}}})", "/root/properties/p/value"},
        {particles + R"("life": [1, $]}}})", "/root/properties/life/1"},
        {particles + R"("startColor": [[1, 1, 1, 1], [0, 0, $, 0]]}}})",
         "/root/properties/startColor/1/2"},
        {particles + R"("emissionRate": $}}})", "/root/properties/emissionRate"},
        {"{" + t.substr(0, t.size() - 4) + R"(, "callbacks": [{"time": $, "selector": "s"}]}], "root": {"class": "SGNode"}})",
         "/timelines/0/callbacks/0/time"},
        {R"({"timelines": [{"name": "a", "duration": $}], "root": {"class": "SGNode"}})",
         "/timelines/0/duration"},
        {R"({"timelines": [{"name": "a", "duration": 1, "sounds": [{"time": $, "file": "f.wav"}]}], "root": {"class": "SGNode"}})",
         "/timelines/0/sounds/0/time"},
        {R"({"timelines": [{"name": "a", "duration": 1, "sounds": [{"time": 0, "file": "f.wav", "pitch": $}]}], "root": {"class": "SGNode"}})",
         "/timelines/0/sounds/0/pitch"},
        {R"({"timelines": [{"name": "a", "duration": 1, "sounds": [{"time": 0, "file": "f.wav", "pan": $}]}], "root": {"class": "SGNode"}})",
         "/timelines/0/sounds/0/pan"},
        {R"({"timelines": [{"name": "a", "duration": 1, "sounds": [{"time": 0, "file": "f.wav", "gain": $}]}], "root": {"class": "SGNode"}})",
         "/timelines/0/sounds/0/gain"},
        {keyframes + R"("rotation": [{"time": $, "value": 0}]}}}})", "/root/animations/a/rotation/0/time"},
        {keyframes + R"("rotation": [{"time": 0, "value": $}]}}}})", "/root/animations/a/rotation/0/value"},
        {keyframes + R"("rotation": [{"time": 0, "value": 0, "easing": "in", "option": $}]}}}})",
         "/root/animations/a/rotation/0/option"},
        {keyframes + R"("position": [{"time": 0, "value": [0, $]}]}}}})",
         "/root/animations/a/position/0/value/1"},
        {keyframes + R"("scale": [{"time": 0, "value": $}]}}}})", "/root/animations/a/scale/0/value"},
        {keyframes + R"("skew": [{"time": 0, "value": [$, 0]}]}}}})", "/root/animations/a/skew/0/value/0"},
    };
    for (const char* number : {"1e300", "-1e300", "3.5e38", "-3.5e38", "1.7976931348623157e308"}) {
        std::vector<PathCase> cases;
        for (const Site& site : sites) {
            std::string source = site.source;
            source.replace(source.find('$'), 1, number);
            cases.push_back({source, site.path});
        }
        SCOPED_TRACE(number);
        expectPaths(cases, "must lie within single precision");
    }
    // The largest single-precision number and numbers that round to zero still compile.
    for (const char* number : {"3.4028234e38", "1e-300", "-1e-300"}) {
        for (const Site& site : sites) {
            std::string source = site.source;
            source.replace(source.find('$'), 1, number);
            EXPECT_EQ(errorOf(source), "") << source;
        }
    }
}

// Values the layout cannot store were refused by the writer with no place (or not at all,
// with the place of an enclosing value); each now names its own.
TEST(CompilerLimitsTest, EveryRefusedValueNamesItsPath)
{
    const std::string longText = std::string(65536, 'y');
    const std::string node = R"({"class": "SGNode"})";
    const std::string t = R"("timelines": [{"name": "a", "duration": 1}], )";
    const std::string nodeOf = R"({"root": {"class": "SGNode", "properties": {)";
    const std::vector<PathCase> cases = {
        {R"({"autoPlay": "x", "root": )" + node + "}", "/autoPlay"},
        {R"({"root": {"class": "SGNode", "animations": {"nope": {}}}})", "/root/animations/nope"},
        {nodeOf + R"("p": {"type": "Positon", "value": [1, 2]}}}})", "/root/properties/p/type"},
        {"{" + t + R"("root": {"class": "SGNode", "animations": {"a": {"p": {"type": "Nope", "keyframes": []}}}}})",
         "/root/animations/a/p/type"},
        {nodeOf + R"("color": [1, 256, 3]}}})", "/root/properties/color/1"},
        {nodeOf + R"("p": {"type": "Integer", "value": 1, "platform": 256}}}})", "/root/properties/p/platform"},
        {nodeOf + R"("p": {"type": "Integer", "value": 1, "platform": -1}}}})", "/root/properties/p/platform"},
        // Numbers the layout stores unsigned.
        {R"({"root": {"class": "SGNode", "member": "m", "memberOf": -1}})", "/root/memberOf"},
        {R"({"timelines": [{"name": "a", "duration": 1, "callbacks": [{"time": 0, "selector": "s", "target": -2}]}], "root": )" +
             node + "}",
         "/timelines/0/callbacks/0/target"},
        {nodeOf + R"("block": {"selector": "s", "target": -1}}}})", "/root/properties/block/target"},
        {nodeOf + R"("sgControl": {"selector": "s", "events": -1}}}})", "/root/properties/sgControl/events"},
        {nodeOf + R"("sgControl": {"selector": "s", "events": ["touchDown", -4]}}}})",
         "/root/properties/sgControl/events/1"},
        {nodeOf + R"("blendFunc": ["GL_ONE", -1]}}})", "/root/properties/blendFunc/1"},
        {nodeOf + R"("position": [0, 0, -1]}}})", "/root/properties/position/2"},
        {nodeOf + R"("contentSize": [0, 0, -3]}}})", "/root/properties/contentSize/2"},
        {nodeOf + R"("scale": [1, 1, -1]}}})", "/root/properties/scale/2"},
        {nodeOf + R"("fontSize": [12, -1]}}})", "/root/properties/fontSize/1"},
        // Texts past 65,535 bytes, wherever a text is stored.
        {R"({"root": {"class": ")" + longText + R"("}})", "/root/class"},
        {R"({"root": {"class": "SGNode", "member": ")" + longText + R"("}})", "/root/member"},
        {R"({"root": {"class": "SGNode", "controller": ")" + longText + R"("}})", "/root/controller"},
        {nodeOf + "\"" + longText + R"(": 1}}})", "/root/properties/" + longText},
        {R"({"root": {"class": "SGNode", "extraProperties": {"s": ")" + longText + R"("}}})",
         "/root/extraProperties/s"},
        {nodeOf + R"("string": ")" + longText + R"("}}})", "/root/properties/string"},
        {nodeOf + R"("displayFrame": ")" + longText + R"("}}})", "/root/properties/displayFrame"},
        {nodeOf + R"("displayFrame": ["s.plist", ")" + longText + R"("]}}})", "/root/properties/displayFrame/1"},
        {nodeOf + R"("p": {"type": "Animation", "value": [")" + longText + R"(", "n"]}}}})",
         "/root/properties/p/value/0"},
        {nodeOf + R"("block": {"selector": ")" + longText + R"("}}}})", "/root/properties/block/selector"},
        {R"({"timelines": [{"name": ")" + longText + R"(", "duration": 1}], "root": )" + node + "}",
         "/timelines/0/name"},
        {R"({"timelines": [{"name": "a", "duration": 1, "callbacks": [{"time": 0, "selector": ")" + longText +
             R"("}]}], "root": )" + node + "}",
         "/timelines/0/callbacks/0/selector"},
        {R"({"timelines": [{"name": "a", "duration": 1, "sounds": [{"time": 0, "file": ")" + longText +
             R"("}]}], "root": )" + node + "}",
         "/timelines/0/sounds/0/file"},
        {"{" + t + R"("root": {"class": "SGNode", "animations": {"a": {")" + longText + R"(": []}}}})",
         "/root/animations/a/" + longText},
    };
    expectPaths(cases, "");

    // A text of 65,535 bytes is stored.
    EXPECT_EQ(errorOf(nodeOf + R"("string": ")" + std::string(65535, 'y') + R"("}}})"), "");
}

// A list of many thousands of nodes and objects of many members are built whole, in their
// order, and a repeated key keeps its first place with the last value, also past the
// members a look-up scans; a value too deep far down a wide list is refused at its index.
TEST(CompilerLimitsTest, WideListsAndObjectsCompileWholeAndInOrder)
{
    const int children = 20000;
    std::string source = R"({"root": {"class": "SGNode", "children": [)";
    for (int i = 0; i < children; ++i)
        source += std::string(i ? ", " : "") + R"({"class": "SGNode", "properties": {"tag": )" +
                  std::to_string(i) + "}}";
    source += "]}}";
    const layout::Document wide = layout::compileSource(source, "menu.json");
    ASSERT_EQ(wide.root.children.size(), std::size_t(children));
    for (int i = 0; i < children; i += 997) {
        ASSERT_EQ(wide.root.children[std::size_t(i)].properties.size(), 1u);
        EXPECT_EQ(wide.root.children[std::size_t(i)].properties[0].value.i, std::vector<int>{i});
    }
    EXPECT_EQ(wide.root.children.back().properties[0].value.i, std::vector<int>{children - 1});

    // 40 custom properties p0..p39 with value 10 x n, then repeats: p2 while the object is
    // small, p3, p30 and p39 once it is large, and p30 twice.
    std::string members;
    for (int n = 0; n < 40; ++n) {
        members += std::string(n ? ", " : "") + "\"p" + std::to_string(n) +
                   "\": " + std::to_string(10 * n);
        if (n == 5)
            members += R"(, "p2": -2)";
    }
    members += R"(, "p3": -3, "p30": 0, "p39": -39, "p30": -30)";
    const layout::Document many = layout::compileSource(
        R"({"root": {"class": "SGNode", "extraProperties": {)" + members + "}}}", "menu.json");
    const auto& props = many.root.extraProperties;
    ASSERT_EQ(props.size(), 40u);
    for (int n = 0; n < 40; ++n) {
        const int wanted = n == 2 || n == 3 || n == 30 || n == 39 ? -n : 10 * n;
        EXPECT_EQ(props[std::size_t(n)].name, "p" + std::to_string(n));
        EXPECT_EQ(props[std::size_t(n)].value.i, std::vector<int>{wanted}) << "p" << n;
    }

    std::string deepLast = source.substr(0, source.size() - 3) +
                           R"(, {"class": "SGNode", "properties": {"p": )" +
                           nested("[", "1", "]", 300) + "}}]}}";
    expectPaths({{deepLast, "/root/children/" + std::to_string(children) + "/properties/p" +
                                repeat("/0", kJsonDepth - 5)}},
                "not valid JSON: values nested deeper than 256 levels");
}
