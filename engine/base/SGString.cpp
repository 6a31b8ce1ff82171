/*
 * Wraps a std::string as a reference-counted object with formatting, number parsing and
 * comparison. Both formatting entry points go through initWithFormatAndValist, which writes to a
 * temporary heap buffer and then copies the result. The create functions return autoreleased
 * strings, whereas copyWithZone gives the caller a reference to release.
 */
#include "engine/base/SGString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/SGDataVisitor.h"

namespace sg {

namespace {
// Formatting buffer size in bytes, terminator included: longer output is cut to 102399 characters.
const size_t kMaxStringLen = 100 * 1024;
}

SGString::SGString() {}

SGString::SGString(const char* str) : m_sString(str) {}

SGString::SGString(const std::string& str) : m_sString(str) {}

// SGObject is default-constructed, so the copy gets its own id and a count of 1.
SGString::SGString(const SGString& str) : SGObject(), m_sString(str.getCString()) {}

SGString::~SGString() {}

SGString& SGString::operator=(const SGString& other)
{
    m_sString = other.m_sString;
    return *this;
}

bool SGString::initWithFormat(const char* format, ...)
{
    m_sString.clear();
    va_list ap;
    va_start(ap, format);
    bool ok = initWithFormatAndValist(format, ap);
    va_end(ap);
    return ok;
}

bool SGString::initWithFormatAndValist(const char* format, va_list ap)
{
    char* buf = static_cast<char*>(std::malloc(kMaxStringLen));
    if (!buf) {
        return false;
    }
    vsnprintf(buf, kMaxStringLen, format, ap);
    m_sString = buf;
    std::free(buf);
    return true;
}

int SGString::intValue() const
{
    // atoi reads the leading number: "12px" gives 12, "abc" gives 0.
    return m_sString.empty() ? 0 : std::atoi(m_sString.c_str());
}

unsigned int SGString::uintValue() const
{
    // Goes through int, so "-1" wraps to the largest unsigned value.
    return static_cast<unsigned int>(intValue());
}

float SGString::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double SGString::doubleValue() const
{
    return m_sString.empty() ? 0.0 : std::atof(m_sString.c_str());
}

bool SGString::boolValue() const
{
    // The match is exact: "0.0" and "False" both count as true.
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

int SGString::compare(const char* str) const
{
    return std::strcmp(getCString(), str);
}

SGObject* SGString::copyWithZone(SGZone*)
{
    return new SGString(m_sString.c_str());
}

bool SGString::isEqual(const SGObject* object)
{
    // The cast yields null for a null argument or another type, so both compare unequal.
    const SGString* other = dynamic_cast<const SGString*>(object);
    return other && other->m_sString == m_sString;
}

void SGString::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

SGString* SGString::create(const std::string& str)
{
    SGString* string = new SGString(str);
    string->autorelease();
    return string;
}

SGString* SGString::createWithFormat(const char* format, ...)
{
    SGString* string = new SGString();
    // Pooled before formatting, so if the buffer cannot be allocated the caller still gets an
    // empty string, not null.
    string->autorelease();
    va_list ap;
    va_start(ap, format);
    string->initWithFormatAndValist(format, ap);
    va_end(ap);
    return string;
}

SGString* SGString::createWithData(const unsigned char* data, unsigned long nLen)
{
    if (!data) {
        return nullptr;
    }
    // One extra byte for the terminator, since the data need not end in one: 3 bytes of data take
    // 4.
    char* buf = static_cast<char*>(std::malloc(nLen + 1));
    if (!buf) {
        return nullptr;
    }
    std::memcpy(buf, data, nLen);
    buf[nLen] = '\0';
    // This constructor reads up to the first zero byte, so data after an embedded zero is dropped.
    // It copies the text, which lets the buffer be freed below.
    SGString* string = new SGString(static_cast<const char*>(buf));
    string->autorelease();
    std::free(buf);
    return string;
}

} // namespace sg
