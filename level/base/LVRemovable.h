#pragma once
// A level object that can take itself out of its level, and whose removal may have to wait
// for the physics world to unlock: sprites, beziers, joints, batches and layers. The level
// settings keep such objects and run their removals once the world step is over.
class LVRemovable
{
public:
    // Removes the object from its level; deferred again while its world is locked.
    virtual void removeSelf() = 0;
    // Runs the body removal or type change asked for while the world was locked; nothing for
    // objects that never wait for one.
    virtual void applyDeferredBodyChanges() {}

protected:
    ~LVRemovable() = default;
};
