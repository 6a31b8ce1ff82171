#pragma once

// The engine's one way into OpenGL: desktop GL entry points loaded through
// libepoxy from the current context. Include this instead of any GL header.
#include <epoxy/gl.h>

// Drawing code names the vertex-array calls of the older APPLE extension.
// Desktop GL has vertex-array objects in its core, which Mesa and every other
// current driver provide, while the extension itself is rarely there; route
// the old names to the core calls.
#undef glBindVertexArrayAPPLE
#undef glDeleteVertexArraysAPPLE
#undef glGenVertexArraysAPPLE
#undef glIsVertexArrayAPPLE
#define glBindVertexArrayAPPLE glBindVertexArray
#define glDeleteVertexArraysAPPLE glDeleteVertexArrays
#define glGenVertexArraysAPPLE glGenVertexArrays
#define glIsVertexArrayAPPLE glIsVertexArray
