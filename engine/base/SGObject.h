#pragma once

namespace sg {

class SGObject;
class SGDataVisitor;

// Carries a copy under construction from a subclass's copy operation to its base's.
class SGZone
{
public:
    explicit SGZone(SGObject* copyObject = nullptr) : m_pCopyObject(copyObject) {}
    SGObject* m_pCopyObject;
};

// The copy protocol: one operation, null by default.
class SGCopying
{
public:
    virtual SGObject* copyWithZone(SGZone* zone);
};

// Reference-counted base of every engine object. Objects are created with a count of 1
// and destroyed by the release that drops it to 0.
class SGObject : public SGCopying
{
public:
    // Unique id from a process-wide counter; the first object gets 1, ids are never reused.
    unsigned int m_uID;
    // Handle of a bound script object; 0 when none.
    int m_nLuaID;

protected:
    unsigned int m_uReference;
    // How many times the object currently stands in an autorelease pool.
    unsigned int m_uAutoReleaseCount;

public:
    SGObject();
    virtual ~SGObject();

    SGObject(const SGObject&) = delete;
    SGObject& operator=(const SGObject&) = delete;

    void retain() { ++m_uReference; }
    void release();
    // Hands the caller's reference to the current autorelease pool.
    SGObject* autorelease();
    // A new object (count 1, not autoreleased) made by copyWithZone, or null.
    SGObject* copy();

    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int retainCount() const { return m_uReference; }

    virtual bool isEqual(const SGObject* object);
    virtual void acceptVisitor(SGDataVisitor& visitor);
    virtual void update(float dt);

    friend class SGAutoreleasePool;
};

} // namespace sg

// Null-tolerant reference helpers.
#define SG_SAFE_RETAIN(p)                                                                          \
    do {                                                                                           \
        if (p)                                                                                     \
            (p)->retain();                                                                         \
    } while (0)
#define SG_SAFE_RELEASE(p)                                                                         \
    do {                                                                                           \
        if (p)                                                                                     \
            (p)->release();                                                                        \
    } while (0)
#define SG_SAFE_RELEASE_NULL(p)                                                                    \
    do {                                                                                           \
        if (p) {                                                                                   \
            (p)->release();                                                                        \
            (p) = nullptr;                                                                         \
        }                                                                                          \
    } while (0)

// The retaining pointer and the create helper live beside the object model.
#include "engine/base/SGRef.h"
