#pragma once

#include "engine/base/SGObject.h"

namespace sg {

class SGArray;

// Holds one reference per autorelease and gives them back when cleared.
class SGAutoreleasePool : public SGObject
{
public:
    SGAutoreleasePool();
    ~SGAutoreleasePool() override;

    // Takes over the caller's reference.
    void addObject(SGObject* object);
    // Forgets the object's entries without releasing them.
    void removeObject(SGObject* object);
    // Releases every entry, the last autoreleased first.
    void clear();

private:
    SGArray* m_pManagedObjectArray;
};

// The process-wide stack of autorelease pools. Main thread only.
class SGPoolManager
{
public:
    ~SGPoolManager();

    static SGPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void finalize();
    void push();
    // Drains the current pool; removes it unless it is the only one.
    void pop();
    void removeObject(SGObject* object);
    void addObject(SGObject* object);
    SGAutoreleasePool* getCurReleasePool();

private:
    SGPoolManager();

    SGArray* m_pReleasePoolStack;
    SGAutoreleasePool* m_pCurReleasePool;
};

} // namespace sg
