/*
 * Checks reading and writing of property lists, both through SGFileUtils and through the
 * containers' own functions. Reading turns each kept leaf into an SGString, and writing keeps only
 * strings and containers, so numbers and flags do not survive a round trip. Input that cannot be
 * used gives an empty container and not null. Functions with "create" or "ThreadSafe" results that
 * the tests release hand over a reference, which is why those tests end with release().
 */
#include "engine/files/SGPropertyList.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGBool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "support/platform_test_support.h"

using sg::SGArray;
using sg::SGDictionary;
using sg::SGString;
using testsupport::TempFolder;

namespace {

// dynamic_cast gives null for a null object as well as for another type, so a missing key shows up
// as "<not a string>" instead of crashing the test.
std::string text(sg::SGObject* object)
{
    SGString* string = dynamic_cast<SGString*>(object);
    return string ? string->getCString() : "<not a string>";
}

// Adds the declaration and the plist root, without which the reader finds nothing, as the
// bare.plist case below shows.
std::string plistOf(const std::string& body)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

sg::SGFileUtils* files()
{
    return sg::SGFileUtils::sharedFileUtils();
}

} // namespace

TEST(PropertyList, ReadsEveryLeafAsAStringAndDropsDatesAndData)
{
    SGDictionary* d = files()->createSGDictionaryWithContentsOfFile(std::string(PIBO_FIXTURES_DIR) +
                                                                    "/plist_types.plist");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->retainCount(), 1u); // the caller's reference, not autoreleased
    // The five text entries and "frames" make 6. The date and the data entry are dropped, keys
    // included.
    EXPECT_EQ(d->count(), 6u);
    EXPECT_EQ(text(d->objectForKey("name")), "hero & friends");
    EXPECT_EQ(text(d->objectForKey("count")), "7");
    EXPECT_EQ(text(d->objectForKey("ratio")), "2.5");
    // Booleans become "1" and "0", not "true" and "false".
    EXPECT_EQ(text(d->objectForKey("on")), "1");
    EXPECT_EQ(text(d->objectForKey("off")), "0");
    EXPECT_EQ(d->objectForKey("when"), nullptr);
    EXPECT_EQ(d->objectForKey("blob"), nullptr);
    SGArray* frames = dynamic_cast<SGArray*>(d->objectForKey("frames"));
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->count(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        SGDictionary* frame = dynamic_cast<SGDictionary*>(frames->objectAtIndex(i));
        ASSERT_NE(frame, nullptr);
        // The frames hold x values 1 and 2 in file order, so index i must give i + 1.
        EXPECT_EQ(text(frame->objectForKey("x")), std::to_string(i + 1));
    }
    d->release();
}

TEST(PropertyList, NumbersBecomeTextsThatReadBackAsTheSameValue)
{
    // Numbers are rewritten in their shortest plain form: 007 becomes 7, 0x1F becomes 31 and 1e2
    // becomes 100. 18446744073709551615 is the largest unsigned 64-bit value, which a signed type
    // could not hold. Blanks around a number are dropped, but a string keeps them, as the last
    // case shows.
    const struct
    {
        const char* element;
        const char* expected;
    } cases[] = {
        {"<integer>007</integer>", "7"},
        {"<integer> -12 </integer>", "-12"},
        {"<integer>-0</integer>", "0"},
        {"<integer>18446744073709551615</integer>", "18446744073709551615"},
        {"<integer>0x1F</integer>", "31"},
        {"<real>3.0</real>", "3"},
        {"<real>1e2</real>", "100"},
        {"<real>0.1</real>", "0.1"},
        {"<real>-2.5E-3</real>", "-0.0025"},
        {"<real>+4.25</real>", "4.25"},
        {"<string> 0.1 </string>", " 0.1 "},
    };
    for (const auto& c : cases) {
        // The element is wrapped in an array because the reader returns a container and not a
        // single leaf.
        std::string xml = plistOf(std::string("<array>") + c.element + "</array>");
        SGArray* a = sg::sgpPropertyListArrayFromData(xml.data(), xml.size());
        ASSERT_EQ(a->count(), 1u) << c.element;
        EXPECT_EQ(text(a->objectAtIndex(0)), c.expected) << c.element;
        a->release();
    }
}

TEST(PropertyList, UnreadableInputGivesAnEmptyContainer)
{
    TempFolder folder;
    // The string element is still open when the dict closes, so the document is not well-formed.
    testsupport::writeFile(folder / "broken.plist", "<plist><dict><key>a</key><string>b</dict>");
    testsupport::writeFile(folder / "array.plist", plistOf("<array><string>a</string></array>"));
    testsupport::writeFile(folder / "dict.plist",
                           plistOf("<dict><key>a</key><string>b</string></dict>"));
    testsupport::writeFile(folder / "bare.plist", "<dict><key>a</key><string>b</string></dict>");
    // Refused before parsing: one element with more attributes than any file has.
    std::string crowded;
    for (int i = 0; i < 5000; ++i)
        crowded += " x" + std::to_string(i) + "=\"\"";
    testsupport::writeFile(folder / "crowded.plist",
                           plistOf("<dict" + crowded + "><key>a</key><string>b</string></dict>"));
    // array.plist is readable but has the wrong top-level type for a dictionary, and bare.plist
    // lacks the plist root. Both count as unreadable here.
    for (const char* name :
         {"missing.plist", "broken.plist", "array.plist", "bare.plist", "crowded.plist"}) {
        SGDictionary* d = files()->createSGDictionaryWithContentsOfFile(folder / name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->count(), 0u) << name;
        // The empty container is owned by the caller just like a filled one.
        d->release();
    }
    // The same rule from the other side: a file holding a dictionary gives an empty array.
    for (const char* name : {"missing.plist", "broken.plist", "dict.plist"}) {
        SGArray* a = files()->createSGArrayWithContentsOfFile(folder / name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->count(), 0u) << name;
        a->release();
    }
    // The containers' own file functions: an owned and an autoreleased result.
    SGArray* a = SGArray::createWithContentsOfFileThreadSafe((folder / "array.plist").c_str());
    EXPECT_EQ(a->count(), 1u);
    a->release();
    EXPECT_EQ(SGArray::createWithContentsOfFile((folder / "array.plist").c_str())->count(), 1u);
    EXPECT_EQ(SGDictionary::createWithContentsOfFile((folder / "dict.plist").c_str())->count(), 1u);
}

TEST(PropertyList, WritesStringsAndContainersOnlyAndReadsThemBack)
{
    TempFolder folder;
    SGDictionary* d = new SGDictionary();
    d->setObject(SGString::create("a < b & c"), "title");
    d->setObject(sg::SGBool::create(true), "flag");
    d->setObject(sg::SGInteger::create(5), "number");
    // The list mixes a string, an integer and a dictionary, so the integer in the middle shows
    // what happens to the positions after it.
    SGArray* list = SGArray::create();
    list->addObject(SGString::create("one"));
    list->addObject(sg::SGInteger::create(2));
    SGDictionary* inner = SGDictionary::create();
    inner->setObject(SGString::create("deep"), "k");
    list->addObject(inner);
    d->setObject(list, "list");

    std::string path = folder / "out.plist";
    ASSERT_TRUE(d->writeToFile(path.c_str()));
    d->release();
    // The write went through a temporary file that is gone now.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);

    SGDictionary* back = SGDictionary::createWithContentsOfFileThreadSafe(path.c_str());
    // Of four entries "title" and "list" remain. "flag" and "number" are left out with their keys.
    EXPECT_EQ(back->count(), 2u);
    EXPECT_EQ(text(back->objectForKey("title")), "a < b & c");
    EXPECT_EQ(back->objectForKey("flag"), nullptr);
    EXPECT_EQ(back->objectForKey("number"), nullptr);
    SGArray* backList = dynamic_cast<SGArray*>(back->objectForKey("list"));
    ASSERT_NE(backList, nullptr);
    ASSERT_EQ(backList->count(), 2u);
    EXPECT_EQ(text(backList->objectAtIndex(0)), "one");
    // The inner dictionary was at index 2 and is now at 1: the skipped integer leaves no gap, so
    // positions may shift in a written array.
    SGDictionary* backInner = dynamic_cast<SGDictionary*>(backList->objectAtIndex(1));
    ASSERT_NE(backInner, nullptr);
    EXPECT_EQ(text(backInner->objectForKey("k")), "deep");

    // The writer does not create missing folders, it reports failure.
    EXPECT_FALSE(files()->writeToFile(back, folder / "no/such/folder/out.plist"));
    back->release();
}

TEST(PropertyList, WrittenTextsReadBackExactly)
{
    // tinyxml2 drops a text of white space alone, so the writer must keep it another way.
    for (const std::string& value : {std::string(" "), std::string("\n\t"), std::string("  a  "),
                                     std::string(""), std::string("x]]>y")}) {
        SGDictionary* d = new SGDictionary();
        d->setObject(SGString::create(value), "v");
        // The value serves as a key too, so keys have to survive the same way as texts. It never
        // equals "v" or "list", so the dictionary keeps three separate entries.
        d->setObject(SGString::create("key"), value);
        SGArray* list = SGArray::create();
        list->addObject(SGString::create(value));
        d->setObject(list, "list");
        std::string written = sg::sgpPropertyListText(d);
        d->release();

        SGDictionary* back = sg::sgpPropertyListDictionaryFromData(written.data(), written.size());
        EXPECT_EQ(text(back->objectForKey("v")), value) << written;
        EXPECT_EQ(text(back->objectForKey(value)), "key") << written;
        SGArray* backList = dynamic_cast<SGArray*>(back->objectForKey("list"));
        ASSERT_NE(backList, nullptr);
        ASSERT_EQ(backList->count(), 1u);
        EXPECT_EQ(text(backList->objectAtIndex(0)), value) << written;
        back->release();
    }
}
