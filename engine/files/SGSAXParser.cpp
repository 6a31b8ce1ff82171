#include "engine/files/SGSAXParser.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "engine/base/SGXMLPrescan.h"
#include "engine/files/SGFileUtils.h"

namespace sg {

namespace {

// Turns one walk over the tinyxml2 tree into the parser's events.
class XmlSaxHander : public tinyxml2::XMLVisitor
{
public:
    explicit XmlSaxHander(SGSAXParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitExit(const tinyxml2::XMLDocument&) override { return true; }

    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* firstAttribute) override
    {
        m_attributes.clear();
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
            m_attributes.push_back(a->Name());
            m_attributes.push_back(a->Value());
        }
        m_attributes.push_back(nullptr);
        SGSAXParser::startElement(m_parser, element.Value(), m_attributes.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        SGSAXParser::endElement(m_parser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* s = text.Value();
        SGSAXParser::textHandler(m_parser, s, static_cast<int>(std::strlen(s)));
        return true;
    }

    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }
    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    SGSAXParser* m_parser;
    // Reused between elements; each list only has to live through its call.
    std::vector<const char*> m_attributes;
};

// The reader's error as "not well-formed XML at line N: NAME (detail)". Its own text
// repeats the name and line before the detail, so only the detail is taken from it.
std::string xmlError(const tinyxml2::XMLDocument& document)
{
    std::string text = "not well-formed XML at line " + std::to_string(document.ErrorLineNum()) +
                       ": " + document.ErrorName();
    const char* full = document.ErrorStr();
    const char* detail = full ? std::strstr(full, ": ") : nullptr;
    if (detail && detail[2])
        text += std::string(" (") + (detail + 2) + ")";
    return text;
}

} // namespace

bool SGSAXParser::init(const char*)
{
    return true;
}

void SGSAXParser::setDelegator(SGSAXDelegator* delegator)
{
    m_delegator = delegator;
}

bool SGSAXParser::parse(const std::string& filename)
{
    std::uint64_t size = 0;
    unsigned char* data = SGFileUtils::sharedFileUtils()->getFileData(filename, "rt", &size);
    bool ok = false;
    if (data && size > 0)
        ok = parse(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    else
        m_error = data ? "the file is empty" : "the file is missing or cannot be read";
    delete[] data;
    return ok;
}

bool SGSAXParser::parse(const char* xmlData, std::size_t dataLength)
{
    m_error.clear();
    if (!xmlData) {
        m_error = "no text";
        return false;
    }
    tinyxml2::XMLDocument document; // entities processed, white space kept
    // A broken document must not pass for a good one, nor hand out the
    // fragments tinyxml2 managed to read.
    if (!sgpXMLAttributesWithinLimit(xmlData, dataLength)) {
        m_error = "an element has more than " + std::to_string(kSGMaxXMLAttributesPerElement) +
                  " attributes";
        return false;
    }
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
        m_error = xmlError(document);
        return false;
    }
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

void SGSAXParser::startElement(void* ctx, const char* name, const char** atts)
{
    SGSAXParser* parser = static_cast<SGSAXParser*>(ctx);
    if (parser->m_delegator)
        parser->m_delegator->startElement(ctx, name, atts);
}

void SGSAXParser::endElement(void* ctx, const char* name)
{
    SGSAXParser* parser = static_cast<SGSAXParser*>(ctx);
    if (parser->m_delegator)
        parser->m_delegator->endElement(ctx, name);
}

void SGSAXParser::textHandler(void* ctx, const char* s, int len)
{
    SGSAXParser* parser = static_cast<SGSAXParser*>(ctx);
    if (parser->m_delegator)
        parser->m_delegator->textHandler(ctx, s, len);
}

} // namespace sg
