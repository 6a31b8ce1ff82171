#pragma once

#include <cstdarg>
#include <string>

#include "engine/base/SGObject.h"

namespace sg {

// A byte string object, the value type of property-list strings and numbers.
class SGString : public SGObject
{
public:
    SGString();
    SGString(const char* str);
    SGString(const std::string& str);
    SGString(const SGString& str);
    ~SGString() override;

    SGString& operator=(const SGString& other);

    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Formats into a bounded buffer; longer output is cut. False when no buffer.
    bool initWithFormatAndValist(const char* format, va_list ap)
        __attribute__((format(printf, 2, 0)));

    const char* getCString() const { return m_sString.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(m_sString.length()); }

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for the empty text, "0" and "false".
    bool boolValue() const;

    int compare(const char* str) const;

    SGObject* copyWithZone(SGZone* zone) override;
    bool isEqual(const SGObject* object) override;
    void acceptVisitor(SGDataVisitor& visitor) override;

    static SGString* create(const std::string& str);
    static SGString* createWithFormat(const char* format, ...)
        __attribute__((format(printf, 1, 2)));
    // A string of the bytes up to the first zero byte; null when bytes is null.
    static SGString* createWithData(const unsigned char* data, unsigned long nLen);
    // The whole file (name resolved by the file utilities) as text; null when unreadable.
    // Defined with the file utilities, in engine/files/SGContainerFiles.cpp.
    static SGString* createWithContentsOfFile(const char* fileName);

    std::string m_sString;
};

} // namespace sg
