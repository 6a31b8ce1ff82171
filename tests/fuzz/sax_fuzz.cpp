// The event-style XML reader: every event's arguments must be well formed.
#include <cstdint>
#include <cstring>

#include "engine/files/SGSAXParser.h"

namespace {

class Checker : public sg::SGSAXDelegator
{
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        ++depth;
        std::size_t n = std::strlen(name);
        // Names and values alternate up to a null entry: {"a", "1", null} takes one pass and adds
        // 2.
        for (const char** a = atts; *a; a += 2)
            n += std::strlen(a[0]) + std::strlen(a[1]);
        sink += n;
    }
    void endElement(void*, const char* name) override
    {
        // An end without an open element takes depth from 0 to -1.
        if (--depth < 0)
            __builtin_trap();
        sink += std::strlen(name);
    }
    void textHandler(void*, const char* s, int len) override
    {
        // The text must end in a null exactly at len and hold none before it.
        if (len < 0 || std::strlen(s) != std::size_t(len))
            __builtin_trap();
    }
    int depth = 0;
    std::size_t sink = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Checker checker;
    sg::SGSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&checker);
    bool ok = parser.parse(reinterpret_cast<const char*>(data), size);
    // Elements must balance even when parsing fails, and a failed parse must not have reported any
    // named element.
    if (checker.depth != 0 || (!ok && checker.sink != 0))
        __builtin_trap();
    return 0;
}
