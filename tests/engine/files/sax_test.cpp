/*
 * Checks the events SGSAXParser sends to its delegator and the limit on attributes per element. A
 * recorder turns each callback into one line of text, so a whole run can be compared as a list,
 * and it also watches the context pointer. Documents that are malformed or over the limit must
 * fail with no event sent. The last test calls the attribute counter directly, without a parser.
 */
#include "engine/files/SGSAXParser.h"
#include "engine/base/SGXMLPrescan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/platform_test_support.h"

namespace {

// Records every event as one line of text.
class Recorder : public sg::SGSAXDelegator
{
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        // Once false, the flag stays false, so a single check after parsing covers each callback.
        contextOk = contextOk && ctx == expectedContext;
        std::string line = std::string("start ") + name;
        // The array holds names and values in turn and ends with a null pointer, hence the step of
        // two. An element without attributes still needs that closing null.
        for (const char** a = atts; *a; a += 2)
            line += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override
    {
        contextOk = contextOk && ctx == expectedContext;
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override
    {
        contextOk = contextOk && ctx == expectedContext;
        // The text is built from pointer and length, and the length is recorded too. "1 &lt; 2"
        // arrives as "1 < 2" with length 5, which shows that the length counts decoded characters.
        events.push_back("text " + std::string(s, std::size_t(len)) + " " + std::to_string(len));
    }

    std::vector<std::string> events;
    void* expectedContext = nullptr;
    bool contextOk = true;
};

struct ParseResult
{
    bool ok;
    std::vector<std::string> events;
};

ParseResult parseText(const std::string& xml)
{
    Recorder recorder;
    sg::SGSAXParser parser;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&recorder);
    // The parser passes itself as the context, so the recorder expects its address.
    recorder.expectedContext = &parser;
    bool ok = parser.parse(xml.data(), xml.size());
    EXPECT_TRUE(recorder.contextOk);
    return {ok, recorder.events};
}

} // namespace

TEST(SGSAXParser, ReportsElementsAttributesAndTextInDocumentOrder)
{
    const struct
    {
        const char* name;
        std::string xml;
        std::vector<std::string> events;
    } cases[] = {
        {"nested with attributes",
         "<a><b x=\"1\" y=\"2\">hi</b></a>",
         {"start a", "start b x=1 y=2", "text hi 2", "end b", "end a"}},
        {"declaration and comments give no events",
         "<?xml version=\"1.0\"?><!-- c --><a><!-- d --></a>",
         {"start a", "end a"}},
        {"self-closing tag", "<a><b/></a>", {"start a", "start b", "end b", "end a"}},
        {"entities arrive decoded",
         "<a k=\"x &amp; y\">1 &lt; 2</a>",
         {"start a k=x & y", "text 1 < 2 5", "end a"}},
    };
    for (const auto& c : cases) {
        ParseResult run = parseText(c.xml);
        EXPECT_TRUE(run.ok) << c.name;
        EXPECT_EQ(run.events, c.events) << c.name;
    }
}

// In "<a><b></a>" two elements open before the error. The empty event list shows that the document
// is checked as a whole before the first callback.
TEST(SGSAXParser, MalformedOrMissingInputFailsWithoutEvents)
{
    // A broken document used to pass for a good one.
    for (const char* xml : {"<a><b></a>", "<a>", "no xml here", ""}) {
        ParseResult run = parseText(xml);
        EXPECT_FALSE(run.ok) << xml;
        EXPECT_TRUE(run.events.empty()) << xml;
    }

    testsupport::TempFolder folder;
    testsupport::writeFile(folder / "empty.xml", "");
    // An empty file and a missing one fail alike.
    for (const std::string& path : {folder / "empty.xml", folder / "missing.xml"}) {
        Recorder recorder;
        sg::SGSAXParser parser;
        parser.setDelegator(&recorder);
        EXPECT_FALSE(parser.parse(path)) << path;
        EXPECT_TRUE(recorder.events.empty());
    }
}

TEST(SGSAXParser, ParsesAFileThroughTheFileUtilities)
{
    Recorder recorder;
    sg::SGSAXParser parser;
    parser.setDelegator(&recorder);
    recorder.expectedContext = &parser;
    ASSERT_TRUE(parser.parse(std::string(PIBO_FIXTURES_DIR) + "/sax_map.xml"));
    std::vector<std::string> expected = {"start map w=2", "start tile gid=1", "end tile",
                                         "end map"};
    EXPECT_EQ(recorder.events, expected);
}

namespace {

// Numbers the names so that they are distinct: a count of 2 gives a0="v" and a1="v", each with a
// blank in front.
std::string attributes(int count, const char* value = "v")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + value + "\"";
    return text;
}

} // namespace

// Parsing an element's attributes takes time quadratic in their number, so documents
// with an element of more than the limit are refused before parsing.
TEST(SGSAXParser, ElementsWithTooManyAttributesAreRefused)
{
    // Exactly the limit passes and one more is refused. The second document puts the excess on an
    // inner element, so the root is not the only one counted.
    const int limit = int(sg::kSGMaxXMLAttributesPerElement);
    EXPECT_TRUE(parseText("<m" + attributes(limit) + "/>").ok);
    EXPECT_FALSE(parseText("<m><n" + attributes(limit + 1) + "></n></m>").ok);
    // A hundred thousand take a moment to refuse, not minutes to parse.
    EXPECT_FALSE(parseText("<m" + attributes(100000) + "/>").ok);
}

// Only "=" signs of a tag's attributes count: not those in quoted values, text,
// comments, CDATA sections, processing instructions or declarations.
TEST(SGSAXParser, AttributeCountLooksOnlyAtTags)
{
    // A run of "=" well above the limit, to be placed where it must not count and once directly in
    // a tag, where it must.
    const std::string many(5000, '=');
    // The ">" in "x>y" is quoted and must not end the tag. In the case with 1025 attributes each
    // value is an apostrophe inside double quotes, which must not open a new quote, or the
    // attributes after it would go uncounted.
    const struct
    {
        std::string text;
        // Says only whether the count is within the limit. Input with an unclosed quote or no
        // content passes here and is left for the parser to reject.
        bool within;
    } cases[] = {
        {"<m a=\"" + many + "\" b='" + many + "'/>", true},
        {"<m a=\"x>y\"" + attributes(3) + ">" + many + "</m>", true},
        {"<!--" + many + "--><m/>", true},
        {"<m><![CDATA[<n " + many + ">]]></m>", true},
        {"<?xml version=\"1.0\" " + many + "?><m/>", true},
        {"<!DOCTYPE m " + many + "><m/>", true},
        {"<m " + many + ">", false},
        {"<m a='" + many + "'" + attributes(1025, "'") + "/>", false},
        {"<m a=\"unclosed " + many, true},
        {"", true},
    };
    // The cases hold thousands of characters, so a failure message shows the first 40.
    for (const auto& c : cases)
        EXPECT_EQ(sg::sgpXMLAttributesWithinLimit(c.text.data(), c.text.size()), c.within)
            << c.text.substr(0, 40);
}
