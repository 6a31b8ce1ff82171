// Property lists: read as a dictionary and as an array, write the dictionary
// back and read that text again.
#include <cstdint>
#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    sg::SGDictionary* dictionary = sg::sgpPropertyListDictionaryFromData(text, size);
    sg::SGArray* array = sg::sgpPropertyListArrayFromData(text, size);
    if (!dictionary || !array)
        __builtin_trap();

    std::string written = sg::sgpPropertyListText(dictionary);
    sg::SGDictionary* again = sg::sgpPropertyListDictionaryFromData(written.data(), written.size());

    again->release();
    array->release();
    dictionary->release();
    return 0;
}
