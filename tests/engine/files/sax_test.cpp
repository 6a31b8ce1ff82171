#include "engine/files/SGSAXParser.h"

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
        contextOk = contextOk && ctx == expectedContext;
        std::string line = std::string("start ") + name;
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
