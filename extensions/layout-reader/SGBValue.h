#pragma once

#include <string>

#include "engine/base/SGObject.h"
#include "engine/base/SGTypes.h"

namespace sg {

class SGArray;

namespace extension {

enum SGBValueType {
    kSGBValueTypeInt = 0,
    kSGBValueTypeFloat = 1,
    kSGBValueTypeBool = 2,
    kSGBValueTypeUnsignedChar = 3,
    kSGBValueTypeString = 4,
    kSGBValueTypeArray = 5,
};

// The layout reader's boxed value: keyframe values, base values and custom properties.
// The getters do not check the kind.
class SGBValue : public SGObject
{
public:
    static SGBValue* create(int value);
    static SGBValue* create(float value);
    static SGBValue* create(bool value);
    static SGBValue* create(unsigned char value);
    static SGBValue* create(const char* value);
    // The array is not retained: its holder keeps it.
    static SGBValue* create(SGArray* value);

    int getIntValue() const { return m_value.intValue; }
    float getFloatValue() const { return m_value.floatValue; }
    bool getBoolValue() const { return m_value.intValue == 1; }
    unsigned char getByteValue() const { return static_cast<unsigned char>(m_value.intValue); }
    const char* getStringValue() const { return m_strValue.c_str(); }
    SGArray* getArrayValue() const { return m_arrValue; }
    int getType() const { return m_type; }

private:
    union {
        int intValue;
        float floatValue;
    } m_value{0};
    std::string m_strValue;
    SGArray* m_arrValue = nullptr;
    int m_type = kSGBValueTypeInt;
};

// Holds one colour as an object, for keyframe and base values.
class sgColor3BWapper : public SGObject
{
public:
    static sgColor3BWapper* create(const sgColor3B& color);
    const sgColor3B& getColor() const { return m_color; }

private:
    sgColor3B m_color{0, 0, 0};
};

} // namespace extension
} // namespace sg
