#pragma once

#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGString.h"

namespace sg {

// One object group of a tile map: its offset, properties and objects (one
// dictionary of texts per object).
class SGTMXObjectGroup : public SGObject
{
public:
    SGTMXObjectGroup();
    ~SGTMXObjectGroup() override;

    virtual const SGPoint& getPositionOffset() const { return m_tPositionOffset; }
    virtual void setPositionOffset(const SGPoint& offset) { m_tPositionOffset = offset; }
    virtual SGDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(SGDictionary* properties);
    virtual SGArray* getObjects() const { return m_pObjects; }
    virtual void setObjects(SGArray* objects);

    const std::string& getGroupName() const { return m_sGroupName; }
    void setGroupName(const std::string& name) { m_sGroupName = name; }

    // The first object whose "name" is the given text, or null.
    SGDictionary* objectNamed(const char* name);
    // The group's property of that name, or null.
    SGString* propertyNamed(const char* name);

protected:
    SGPoint m_tPositionOffset;
    SGDictionary* m_pProperties;
    SGArray* m_pObjects;
    std::string m_sGroupName;
};

} // namespace sg
