// The texture cache's loader thread: requests in, decoded images out.
#pragma once

#include "engine/textures/SGTextureCache.h"

namespace sg {

// A decoded request; image is null when the request was discarded (no known
// extension, or the file did not decode).
struct ImageInfo
{
    AsyncStruct* asyncStruct;
    SGImage* image;
    int imageType;
};

// Queues a request and wakes the loader, starting its thread first when needed.
void sgpTextureLoaderEnqueue(AsyncStruct* request);
// How many results wait for the main thread.
size_t sgpTextureLoaderResultCount();

// Takes the oldest result; false when there is none.
bool sgpTextureLoaderTakeResult(ImageInfo& result);
// Tells the loader to finish its queue and waits for its thread to end.
void sgpTextureLoaderStop();

} // namespace sg
