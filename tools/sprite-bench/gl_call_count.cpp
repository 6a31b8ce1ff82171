/*
 * Counts GL draw calls by defining dlsym in the program, so that lookups of GL functions come here
 * first. Looking up a draw function stores the real pointer and returns a wrapper that adds one
 * and forwards the call. The EGL and GLX lookup functions are wrapped likewise, because draw
 * functions can be fetched through them as well. The count is not reset here, so the calls of one
 * stretch are the difference of two readings.
 */
#include "gl_call_count.h"

#include <dlfcn.h>

#include <cstring>

namespace {

using Dlsym = void* (*)(void*, const char*);
using GetProc = void* (*)(const char*);
using DrawArrays = void (*)(unsigned int, int, int);
using DrawElements = void (*)(unsigned int, int, unsigned int, const void*);
using DrawRangeElements = void (*)(unsigned int, unsigned int, unsigned int, int, unsigned int,
                                   const void*);

unsigned long s_drawCalls = 0;
bool s_active = false;

DrawArrays s_drawArrays = nullptr;
DrawElements s_drawElements = nullptr;
DrawRangeElements s_drawRangeElements = nullptr;
GetProc s_eglGetProcAddress = nullptr;
GetProc s_glXGetProcAddress = nullptr;
GetProc s_glXGetProcAddressARB = nullptr;

// Calling dlsym by name would reach the replacement below, so the real one is found with dlvsym,
// which wants an exact symbol version; the older one is tried when the newer is absent. The static
// keeps the answer after the first call.
Dlsym realDlsym()
{
    static Dlsym fn = [] {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (found == nullptr) {
            found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        }
        return reinterpret_cast<Dlsym>(found);
    }();
    return fn;
}

void countedDrawArrays(unsigned int mode, int first, int count)
{
    ++s_drawCalls;
    s_drawArrays(mode, first, count);
}

void countedDrawElements(unsigned int mode, int count, unsigned int type, const void* indices)
{
    ++s_drawCalls;
    s_drawElements(mode, count, type, indices);
}

void countedDrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count,
                              unsigned int type, const void* indices)
{
    ++s_drawCalls;
    s_drawRangeElements(mode, start, end, count, type, indices);
}

// The counting form of a GL function, or the function itself.
void* counted(const char* name, void* fn)
{
    // The replacement sees lookups of other libraries' functions too, and these pass through
    // untouched. Names starting with glX also pass this test.
    if (fn == nullptr || std::strncmp(name, "gl", 2) != 0) {
        return fn;
    }
    // Set by the first gl function found, drawing or not, so it can be true while the count is
    // still 0.
    s_active = true;
    if (std::strcmp(name, "glDrawArrays") == 0 || std::strcmp(name, "glDrawArraysEXT") == 0) {
        s_drawArrays = reinterpret_cast<DrawArrays>(fn);
        return reinterpret_cast<void*>(&countedDrawArrays);
    }
    if (std::strcmp(name, "glDrawElements") == 0) {
        s_drawElements = reinterpret_cast<DrawElements>(fn);
        return reinterpret_cast<void*>(&countedDrawElements);
    }
    if (std::strcmp(name, "glDrawRangeElements") == 0 ||
        std::strcmp(name, "glDrawRangeElementsEXT") == 0) {
        s_drawRangeElements = reinterpret_cast<DrawRangeElements>(fn);
        return reinterpret_cast<void*>(&countedDrawRangeElements);
    }
    return fn;
}

void* countedEglGetProcAddress(const char* name)
{
    return counted(name, s_eglGetProcAddress(name));
}

void* countedGlXGetProcAddress(const char* name)
{
    return counted(name, s_glXGetProcAddress(name));
}

void* countedGlXGetProcAddressARB(const char* name)
{
    return counted(name, s_glXGetProcAddressARB(name));
}

} // namespace

extern "C" void* dlsym(void* __restrict handle, const char* __restrict name) noexcept
{
    void* fn = realDlsym()(handle, name);
    // A failed lookup stays null, so the caller can still tell that a function is missing.
    if (fn == nullptr) {
        return fn;
    }
    if (std::strcmp(name, "eglGetProcAddress") == 0) {
        s_eglGetProcAddress = reinterpret_cast<GetProc>(fn);
        return reinterpret_cast<void*>(&countedEglGetProcAddress);
    }
    if (std::strcmp(name, "glXGetProcAddress") == 0) {
        s_glXGetProcAddress = reinterpret_cast<GetProc>(fn);
        return reinterpret_cast<void*>(&countedGlXGetProcAddress);
    }
    if (std::strcmp(name, "glXGetProcAddressARB") == 0) {
        s_glXGetProcAddressARB = reinterpret_cast<GetProc>(fn);
        return reinterpret_cast<void*>(&countedGlXGetProcAddressARB);
    }
    return counted(name, fn);
}

namespace spritebench {

unsigned long glDrawCalls()
{
    return s_drawCalls;
}

bool glCountingActive()
{
    return s_active;
}

} // namespace spritebench
