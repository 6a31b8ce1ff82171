/*
 * Boxes plain values as autoreleased objects: a create() overload fills one storage slot and tags
 * the kind. Int, bool and unsigned char share the integer slot, while float uses the same memory
 * with another bit layout, so check getType() before choosing a getter. A caller that keeps the
 * box must retain it.
 */
#include "extensions/layout-reader/SGBValue.h"

namespace sg {
namespace extension {

SGBValue* SGBValue::create(int value)
{
    auto* v = new SGBValue();
    v->m_value.intValue = value;
    v->m_type = kSGBValueTypeInt;
    v->autorelease();
    return v;
}

SGBValue* SGBValue::create(float value)
{
    auto* v = new SGBValue();
    v->m_value.floatValue = value;
    v->m_type = kSGBValueTypeFloat;
    v->autorelease();
    return v;
}

SGBValue* SGBValue::create(bool value)
{
    auto* v = new SGBValue();
    // Stored as exactly 1 or 0, because getBoolValue() compares with 1.
    v->m_value.intValue = value ? 1 : 0;
    v->m_type = kSGBValueTypeBool;
    v->autorelease();
    return v;
}

SGBValue* SGBValue::create(unsigned char value)
{
    auto* v = new SGBValue();
    v->m_value.intValue = value;
    v->m_type = kSGBValueTypeUnsignedChar;
    v->autorelease();
    return v;
}

SGBValue* SGBValue::create(const char* value)
{
    auto* v = new SGBValue();
    v->m_strValue = value ? value : "";
    v->m_type = kSGBValueTypeString;
    v->autorelease();
    return v;
}

SGBValue* SGBValue::create(SGArray* value)
{
    auto* v = new SGBValue();
    v->m_arrValue = value;
    v->m_type = kSGBValueTypeArray;
    v->autorelease();
    return v;
}

sgColor3BWapper* sgColor3BWapper::create(const sgColor3B& color)
{
    auto* w = new sgColor3BWapper();
    w->m_color = color;
    w->autorelease();
    return w;
}

} // namespace extension
} // namespace sg
