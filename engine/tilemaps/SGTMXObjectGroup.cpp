/*
 * Holds one object group's array of objects and dictionary of properties, keeping one reference on
 * each, and looks both up by name; a failed lookup gives null.
 */
#include "engine/tilemaps/SGTMXObjectGroup.h"

namespace sg {

SGTMXObjectGroup::SGTMXObjectGroup() : m_tPositionOffset(0.0f, 0.0f)
{
    m_pProperties = new SGDictionary();
    // The array needs its own retain, while new already gives the dictionary a reference; the
    // destructor releases one of each.
    m_pObjects = SGArray::create();
    m_pObjects->retain();
}

SGTMXObjectGroup::~SGTMXObjectGroup()
{
    SG_SAFE_RELEASE(m_pObjects);
    SG_SAFE_RELEASE(m_pProperties);
}

void SGTMXObjectGroup::setProperties(SGDictionary* properties)
{
    // Retaining first keeps the dictionary alive when the one already held is set again.
    SG_SAFE_RETAIN(properties);
    SG_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

void SGTMXObjectGroup::setObjects(SGArray* objects)
{
    SG_SAFE_RETAIN(objects);
    SG_SAFE_RELEASE(m_pObjects);
    m_pObjects = objects;
}

SGDictionary* SGTMXObjectGroup::objectNamed(const char* name)
{
    if (!m_pObjects || !name)
        return nullptr;
    for (unsigned int i = 0; i < m_pObjects->count(); ++i) {
        auto* object = dynamic_cast<SGDictionary*>(m_pObjects->objectAtIndex(i));
        if (!object)
            break;
        // An object whose name is absent or not text is passed over.
        auto* value = dynamic_cast<SGString*>(object->objectForKey(std::string("name")));
        if (value && value->compare(name) == 0)
            return object;
    }
    return nullptr;
}

SGString* SGTMXObjectGroup::propertyNamed(const char* name)
{
    if (!m_pProperties || !name)
        return nullptr;
    return dynamic_cast<SGString*>(m_pProperties->objectForKey(std::string(name)));
}

} // namespace sg
