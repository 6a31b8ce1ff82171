/*
 * Decodes image files on one background thread and hands the results back through a second queue.
 * sgpTextureLoaderEnqueue queues a request, and loadImages takes requests in order, decodes each
 * outside any lock and appends a result, which waits until sgpTextureLoaderTakeResult collects it.
 * The two queues have separate mutexes, so collecting results does not hold up new requests.
 * sgpTextureLoaderStop lets the queue drain before the thread ends, and a later enqueue starts a
 * new one.
 */
#include "engine/textures/SGTextureLoader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/images/SGImage.h"
#include "engine/platform/scopedAutoreleasePool.h"

namespace sg {

namespace {

// Process-wide, shared by every cache instance.
struct Loader
{
    // Guards requests, quit and the thread handle below; results has its own mutex.
    std::mutex requestMutex;
    std::condition_variable wake;
    std::deque<AsyncStruct*> requests;
    bool quit = false;

    std::mutex resultMutex;
    std::deque<ImageInfo> results;

    std::thread thread;
};

Loader& loader()
{
    static Loader* s_loader = new Loader(); // outlives every static cache user
    return *s_loader;
}

// Matches anywhere in the name, not just at its end; found is written only on a match.
bool containsAny(const std::string& name, std::initializer_list<const char*> suffixes,
                 const char*& found)
{
    for (const char* s : suffixes) {
        if (name.find(s) != std::string::npos) {
            found = s;
            return true;
        }
    }
    return false;
}

// Chosen from the file's own name (not its folders), case as written.
int imageTypeForPath(const std::string& path)
{
    // With the folders cut off, "a.png/b" is judged as "b" and gets no type.
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const char* found = nullptr;
    if (containsAny(name, {".jpg", ".jpeg"}, found)) {
        return SGImage::kFmtJpg;
    }
    if (containsAny(name, {".png", ".PNG"}, found)) {
        return SGImage::kFmtPng;
    }
    if (containsAny(name, {".tiff", ".TIFF"}, found)) {
        return SGImage::kFmtTiff;
    }
    if (containsAny(name, {".webp", ".WEBP"}, found)) {
        return SGImage::kFmtWebp;
    }
    return -1;
}

void loadImages()
{
    Loader& l = loader();
    for (;;) {
        [[maybe_unused]] scopedAutoreleasePool pool; // one per turn
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(l.requestMutex);
            // The condition is tested before sleeping, so a notify sent while the loader was busy
            // is not lost.
            l.wake.wait(lock, [&] { return l.quit || !l.requests.empty(); });
            if (l.requests.empty()) {
                return; // quit and nothing left
            }
            request = l.requests.front();
            l.requests.pop_front();
        }
        int type = imageTypeForPath(request->filename);
        SGImage* image = nullptr;
        if (type >= 0) {
            // This reference travels with the result, to whoever takes it.
            image = new SGImage();
            if (!image->initWithImageFileThreadSafe(request->filename.c_str(),
                                                    static_cast<SGImage::EImageFormat>(type))) {
                image->release();
                image = nullptr;
            }
        }
        // Discarded requests are reported too, so the main thread can settle them.
        std::lock_guard<std::mutex> lock(l.resultMutex);
        l.results.push_back(ImageInfo{request, image, type});
    }
}

} // namespace

void sgpTextureLoaderEnqueue(AsyncStruct* request)
{
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.requestMutex);
    // The handle is not joinable before the first start and after a stop. A new thread blocks on
    // requestMutex until the request below is queued.
    if (!l.thread.joinable()) {
        l.quit = false;
        l.thread = std::thread(loadImages);
    }
    l.requests.push_back(request);
    l.wake.notify_one();
}

size_t sgpTextureLoaderResultCount()
{
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.resultMutex);
    return l.results.size();
}

bool sgpTextureLoaderTakeResult(ImageInfo& result)
{
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.resultMutex);
    if (l.results.empty()) {
        return false;
    }
    result = l.results.front();
    l.results.pop_front();
    return true;
}

void sgpTextureLoaderStop()
{
    Loader& l = loader();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(l.requestMutex);
        if (!l.thread.joinable()) {
            return;
        }
        l.quit = true;
        l.wake.notify_one();
        thread = std::move(l.thread);
    }
    // Joined with the mutex released: the loader needs it to empty its queue, so waiting under the
    // lock would deadlock.
    thread.join();
}

} // namespace sg
