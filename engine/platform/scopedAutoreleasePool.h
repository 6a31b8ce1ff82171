#pragma once

// Scoped holder of a platform autorelease pool around each turn of the
// texture loader's thread. No platform pool exists here (engine objects have
// their own pools), so the holder does nothing.
class scopedAutoreleasePool
{
public:
    scopedAutoreleasePool() = default;
    ~scopedAutoreleasePool() = default;
    scopedAutoreleasePool(const scopedAutoreleasePool&) = delete;
    scopedAutoreleasePool& operator=(const scopedAutoreleasePool&) = delete;
};
