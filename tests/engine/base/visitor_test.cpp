/*
 * Checks the text SGPrettyPrinter builds for engine values, and how an SGDataVisitor treats kinds
 * it doesn't handle. A fixture helper sends a printer through a value's acceptVisitor and hands
 * back the collected text, which the tests compare with exact tabs and line breaks. Many objects
 * are locals on the stack while the containers come from create(), so the containers must let go
 * of those locals before the test body ends.
 */
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGBool.h"
#include "engine/base/SGDataVisitor.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGDouble.h"
#include "engine/base/SGFloat.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGSet.h"
#include "engine/base/SGString.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace sg;

namespace {

class PrettyPrinterTest : public ::testing::Test
{
protected:
    // Runs after the test body, so the pools and what they hold do not carry over into the next
    // test.
    void TearDown() override { SGPoolManager::purgePoolManager(); }

    static std::string print(SGObject* value, int level = 0)
    {
        SGPrettyPrinter printer(level);
        value->acceptVisitor(printer);
        return printer.getResult();
    }
};

} // namespace

TEST_F(PrettyPrinterTest, Scalars)
{
    SGObject plain;
    char address[32];
    snprintf(address, sizeof(address), "%p", static_cast<void*>(&plain));
    SGBool no(false), yes(true);
    SGInteger minus(-3);
    SGFloat f(1.5f);
    SGDouble d(0.25);
    SGString s("text");
    EXPECT_EQ(print(&no), "false");
    EXPECT_EQ(print(&yes), "true");
    EXPECT_EQ(print(&minus), "-3");
    EXPECT_EQ(print(&f), "1.500000");
    EXPECT_EQ(print(&d), "0.250000");
    // Level 3 changes nothing here: a scalar is printed without indentation.
    EXPECT_EQ(print(&s, 3), "text");
    // A plain SGObject has no text form, so the printer falls back to its address.
    EXPECT_EQ(print(&plain), address);
}

TEST_F(PrettyPrinterTest, NestedDictionaryAndArray)
{
    SGDictionary* dict = SGDictionary::create();
    dict->setObject(SGInteger::create(1), "a");
    dict->setObject(SGArray::create(SGString::create("x"), SGString::create("y"), nullptr), "b");
    EXPECT_EQ(print(dict), "\n<dict>\n"
                           "\ta: 1\n"
                           "\tb: \n"
                           "\t<array>\n"
                           "\t\t00: x\n"
                           "\t\t01: y\n"
                           "\t</array>\n"
                           "</dict>");
    EXPECT_EQ(print(SGArray::create()), "\n<array>\n\n</array>");
}

TEST_F(PrettyPrinterTest, ArrayNumbersWidenAndSetsEndWithLineBreak)
{
    SGArray* arr = SGArray::create();
    SGString s("v");
    for (int i = 0; i < 101; ++i) {
        arr->addObject(&s);
    }
    std::string text = print(arr, 1);
    // The 16 characters compared are the line break, tab, "<array>", line break, two tabs and "00:
    // ".
    EXPECT_EQ(text.compare(0, 16, "\n\t<array>\n\t\t00: "), 0);
    EXPECT_NE(text.find("\n\t\t10: v\n"), std::string::npos);
    EXPECT_NE(text.find("\n\t\t100: v\n\t</array>"), std::string::npos);

    // Elements of one array have rising addresses. They are added in reverse, so the expected text
    // shows that the set prints by address and not by insertion.
    SGObject pair[2];
    SGSet* set = SGSet::create();
    set->addObject(&pair[1]);
    set->addObject(&pair[0]);
    char expected[128];
    snprintf(expected, sizeof(expected), "\n<set>\n\t%p\n\t%p\n</set>\n",
             static_cast<void*>(&pair[0]), static_cast<void*>(&pair[1]));
    EXPECT_EQ(print(set), expected);
    // The set outlives pair unless it is emptied here.
    set->removeAllObjects();

    SGDictionary* intKeyed = SGDictionary::create();
    intKeyed->setObject(&s, 4);
    // An integer key leaves the key text empty, so the 4 does not appear.
    EXPECT_EQ(print(intKeyed), "\n<dict>\n\t: v\n</dict>");
    // Popping the pool releases the containers while s, which they hold, still exists.
    SGPoolManager::sharedPoolManager()->pop();
}

TEST_F(PrettyPrinterTest, ClearKeepsTheIndentLevel)
{
    SGPrettyPrinter printer(1);
    SGString s("a");
    s.acceptVisitor(printer);
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");
    SGArray* arr = SGArray::create();
    arr->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "\n\t<array>\n\n\t</array>");
}

TEST(DataVisitor, UnhandledKindsFallBackToVisitObject)
{
    struct Counter : SGDataVisitor
    {
        int objects = 0;
        void visitObject(const SGObject*) override { ++objects; }
    } counter;
    SGBool b(true);
    SGInteger i(1);
    SGString s("s");
    SGSet set;
    SGArray arr;
    SGDictionary dict;
    // Counter overrides visitObject alone, so six values of six kinds must give a count of 6.
    for (SGObject* o : std::initializer_list<SGObject*>{&b, &i, &s, &set, &arr, &dict}) {
        o->acceptVisitor(counter);
    }
    EXPECT_EQ(counter.objects, 6);
}
