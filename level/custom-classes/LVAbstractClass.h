#pragma once
// The interface of every custom-class record: plain data that a level document attaches
// to a sprite, batch, bezier or layer, read from its class-representation dictionary.
#include <string>

namespace sg {
class SGDictionary;
}

class LVAbstractClass
{
public:
    virtual ~LVAbstractClass() = default;
    // The record's own class name, spelled as the factory's key for it.
    virtual std::string className() = 0;
    // Reads the class's keys; an absent key leaves its field unchanged.
    virtual void setPropertiesFromDictionary(sg::SGDictionary* dictionary) = 0;
};
