// The base containers' file readers and writer, here so that base never depends on the
// file utilities above it.
#include <cstdint>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"

namespace sg {

// The result is not autoreleased: the caller owns it and must release it. A null name is passed on
// as an empty one, since a std::string cannot be built from null.
SGArray* SGArray::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    return SGFileUtils::sharedFileUtils()->createSGArrayWithContentsOfFile(pFileName ? pFileName
                                                                                     : "");
}

SGArray* SGArray::createWithContentsOfFile(const char* pFileName)
{
    // Takes the owned object and gives that reference to the autorelease pool, so the caller must
    // retain what it wants to keep.
    SGArray* array = createWithContentsOfFileThreadSafe(pFileName);
    if (array)
        array->autorelease();
    return array;
}

// Ownership is as for the array: the caller releases the result.
SGDictionary* SGDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    return SGFileUtils::sharedFileUtils()->createSGDictionaryWithContentsOfFile(
        pFileName ? pFileName : "");
}

SGDictionary* SGDictionary::createWithContentsOfFile(const char* pFileName)
{
    SGDictionary* dictionary = createWithContentsOfFileThreadSafe(pFileName);
    if (dictionary)
        dictionary->autorelease();
    return dictionary;
}

bool SGDictionary::writeToFile(const char* fullPath)
{
    return SGFileUtils::sharedFileUtils()->writeToFile(this, fullPath ? fullPath : "");
}

SGString* SGString::createWithContentsOfFile(const char* fileName)
{
    std::uint64_t size = 0;
    unsigned char* bytes = SGFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
    if (!bytes) {
        return nullptr;
    }
    // The string holds its own copy of the bytes, so the buffer can go right after. An empty file
    // still yields a buffer.
    SGString* string = createWithData(bytes, static_cast<unsigned long>(size));
    delete[] bytes;
    return string;
}

} // namespace sg
