#pragma once

#include <utility>
#include "engine/base/SGObject.h"

namespace sg {

// A member that keeps one reference to an engine object: assigning retains the new object
// and releases the old one, in the order that survives self-assignment; destruction
// releases. Plain pointers still come in and out, so it fits the engine's raw-pointer API.
template <typename T> class SGRef
{
public:
    SGRef() = default;
    SGRef(T* object) : m_object(object) { SG_SAFE_RETAIN(m_object); }
    SGRef(const SGRef& other) : SGRef(other.m_object) {}
    SGRef(SGRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~SGRef() { SG_SAFE_RELEASE(m_object); }

    SGRef& operator=(T* object)
    {
        SG_SAFE_RETAIN(object);
        SG_SAFE_RELEASE(m_object);
        m_object = object;
        return *this;
    }
    SGRef& operator=(const SGRef& other) { return *this = other.m_object; }
    SGRef& operator=(SGRef&& other) noexcept
    {
        if (this != &other) {
            SG_SAFE_RELEASE(m_object);
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }

    // Takes over a reference the caller already owns (from new or copy), without retaining.
    void adopt(T* object)
    {
        SG_SAFE_RELEASE(m_object);
        m_object = object;
    }
    void reset() { *this = nullptr; }

    T* get() const { return m_object; }
    operator T*() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// The two-phase create: allocates T, runs init on it, and returns it autoreleased, or
// releases it and returns null when init fails.
//     return sgCreate<SGSprite>([&](SGSprite* s) { return s->initWithFile(file); });
template <typename T, typename Init> T* sgCreate(Init&& init)
{
    T* object = new T();
    if (!std::forward<Init>(init)(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The plain form: init() with no arguments.
template <typename T> T* sgCreate()
{
    return sgCreate<T>([](T* object) { return object->init(); });
}

} // namespace sg
