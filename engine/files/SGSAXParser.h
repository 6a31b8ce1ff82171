#pragma once

#include <cstddef>
#include <string>

namespace sg {

// Receiver of the reader's events. `ctx` is always the SGSAXParser doing the
// parse. `atts` holds name, value, name, value... ended by one null; it and
// every text are valid only during the call.
class SGSAXDelegator
{
public:
    virtual ~SGSAXDelegator() = default;
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

// Event-style XML reading: parses the whole document, then walks the tree once
// in document order handing element starts, ends and texts to the delegator.
// Declarations, comments and unknown nodes produce no event.
class SGSAXParser
{
public:
    SGSAXParser() = default;
    ~SGSAXParser() = default;

    // The encoding is ignored; the reader takes UTF-8.
    bool init(const char* encoding);
    void setDelegator(SGSAXDelegator* delegator);

    // Reads the file through the file utilities; false when it is missing,
    // empty or not well-formed (then no event is sent).
    bool parse(const std::string& filename);
    // False, without events, when the bytes are not a well-formed document.
    bool parse(const char* xmlData, std::size_t dataLength);
    // Why the last parse failed, for the caller's log line (the XML reader's error with
    // its line for a document that is not well-formed); empty after one that succeeded.
    const std::string& error() const { return m_error; }

    // Forward to the delegator of the parser given as context.
    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* s, int len);

private:
    SGSAXDelegator* m_delegator = nullptr;
    std::string m_error;
};

} // namespace sg
