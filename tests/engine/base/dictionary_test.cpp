/*
 * Tests SGDictionary with string and integer keys: lookup, replacement, removal, entry order,
 * copying and reference counts. The first store settles which kind of key a dictionary takes, and
 * entries are walked in the order they were stored, with a changed value moving its key to the
 * end. Stored objects must outlive the dictionary, so tests with local objects either pop the
 * autorelease pool before returning or declare a stack dictionary after those objects.
 */
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGBool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

using namespace sg;

namespace {

class DictionaryTest : public ::testing::Test
{
protected:
    void TearDown() override { SGPoolManager::purgePoolManager(); }

    // The cast needs a dictionary with string keys. An empty one has null for allKeys(), hence the
    // guard, and gives an empty list here.
    static std::vector<std::string> stringKeys(SGDictionary* dict)
    {
        std::vector<std::string> keys;
        if (SGArray* all = dict->allKeys()) {
            for (SGObject* key : *all) {
                keys.push_back(static_cast<SGString*>(key)->getCString());
            }
        }
        return keys;
    }
};

} // namespace

TEST_F(DictionaryTest, EmptyDictionaryAnswersNull)
{
    SGDictionary* dict = SGDictionary::create();
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->objectForKey("x"), nullptr);
    EXPECT_EQ(dict->objectForKey(5), nullptr);
    EXPECT_EQ(dict->allKeys(), nullptr);
    EXPECT_EQ(dict->randomObject(), nullptr);
    // Unlike objectForKey(), valueForKey() answers a missing key with an empty string object, so
    // the result can be used without a null test.
    EXPECT_STREQ(dict->valueForKey("x")->getCString(), "");
}

TEST_F(DictionaryTest, ReplacingMovesTheKeyToTheEndAndReleasesTheOld)
{
    SGObject a, b, c;
    SGDictionary* dict = SGDictionary::create();
    dict->setObject(&a, "x");
    dict->setObject(&a, "x"); // same object: no change
    // One reference is the local's own and one the dictionary's; storing the same object again
    // added none.
    EXPECT_EQ(a.retainCount(), 2u);
    dict->setObject(&b, "y");
    dict->setObject(&c, "x");
    EXPECT_EQ(stringKeys(dict), (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(a.retainCount(), 1u);
    EXPECT_EQ(dict->objectForKey("x"), &c);
    EXPECT_EQ(dict->count(), 2u);

    std::vector<SGObject*> walked;
    for (SGDictElement* element : *dict) {
        walked.push_back(element->getObject());
    }
    EXPECT_EQ(walked, (std::vector<SGObject*>{&b, &c}));

    SGArray* keys = SGArray::create(SGString::create("y"), SGString::create("absent"), nullptr);
    // The absent key in the list is passed over, and y is still removed.
    dict->removeObjectsForKeys(keys);
    dict->removeObjectForKey("x");
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->allKeys(), nullptr);
    // Emptying the dictionary does not reset its kind of key.
    EXPECT_EQ(dict->getDictType(), SGDictionary::kSGDictStr);
    // Frees the dictionary and the key array while a, b and c still exist.
    SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(b.retainCount(), 1u);
    EXPECT_EQ(c.retainCount(), 1u);
}

TEST_F(DictionaryTest, ValueForKeyGivesStringsOnly)
{
    SGDictionary* dict = SGDictionary::create();
    dict->setObject(SGString::create("v"), "s");
    dict->setObject(SGArray::create(), "a");
    EXPECT_STREQ(dict->valueForKey("s")->getCString(), "v");
    ASSERT_NE(dict->valueForKey("a"), nullptr);
    // The key exists but holds an array, which gives the same empty string as a missing key.
    EXPECT_STREQ(dict->valueForKey("a")->getCString(), "");
}

TEST_F(DictionaryTest, LongStringKeysAreKeptWhole)
{
    SGObject a, b;
    std::string longKey(300, 'k');
    longKey[0] = 'a';
    // The last 256 characters, all k. Finding an object under them would mean the stored key had
    // lost its start.
    std::string tail = longKey.substr(44);
    SGDictionary dict;
    dict.setObject(&a, longKey);
    dict.setObject(&b, longKey); // replaces: no second entry
    EXPECT_EQ(dict.count(), 1u);
    EXPECT_EQ(dict.objectForKey(longKey), &b);
    EXPECT_EQ(dict.objectForKey(tail), nullptr);
    EXPECT_EQ(stringKeys(&dict), std::vector<std::string>{longKey});
    EXPECT_EQ(a.retainCount(), 1u);
    dict.removeObjectForKey(longKey);
    EXPECT_EQ(b.retainCount(), 1u);
}

TEST_F(DictionaryTest, IntegerKeysComeBackWhole)
{
    SGObject a, b;
    // 4294967303, which cut to 32 bits would become 7, so the lookup of 7 below must find nothing.
    // The shift needs a 64-bit intptr_t.
    const intptr_t wide = (intptr_t(1) << 32) + 7;
    SGDictionary* dict = SGDictionary::create();
    dict->setObject(&a, 5);
    dict->setObject(&b, wide);
    EXPECT_EQ(dict->objectForKey(wide), &b);
    EXPECT_EQ(dict->objectForKey(7), nullptr);
    EXPECT_EQ(dict->objectForKey("5"), nullptr); // the other kind of key finds nothing
    dict->setObject(&a, "5");                    // and is not stored
    EXPECT_EQ(dict->count(), 2u);
    SGArray* keys = dict->allKeys();
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_EQ(static_cast<SGInteger*>(keys->objectAtIndex(0))->getValue(), 5);
    EXPECT_EQ(static_cast<SGInteger*>(keys->objectAtIndex(1))->getValue(), wide);
    SGArray* forB = dict->allKeysForObject(&b);
    ASSERT_EQ(forB->count(), 1u);
    EXPECT_EQ(static_cast<SGInteger*>(forB->objectAtIndex(0))->getValue(), wide);
    // The dictionary is not one of its own values. No match gives an empty array here, whereas
    // allKeys() gives null when there are no keys.
    EXPECT_EQ(dict->allKeysForObject(dict)->count(), 0u);
    SGObject* any = dict->randomObject();
    EXPECT_TRUE(any == &a || any == &b);
    dict->removeAllObjects();
    SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(DictionaryTest, DeepCopyCopiesEveryValueIncludingBoxes)
{
    SGObject plain;
    SGDictionary* source = SGDictionary::create();
    source->setObject(SGString::create("1"), "a");
    source->setObject(SGInteger::create(2), "b");
    source->setObject(SGBool::create(false), "c");
    source->setObject(&plain, "d");
    SGDictionary* copy = SGDictionary::createWithDictionary(source);
    EXPECT_EQ(stringKeys(copy), (std::vector<std::string>{"a", "b", "c", "d"}));
    for (const char* key : {"a", "b", "c"}) {
        SGObject* value = copy->objectForKey(key);
        ASSERT_NE(value, nullptr) << key;
        EXPECT_NE(value, source->objectForKey(key)) << key;
        // The copied dictionary is the sole owner of the new value, so no reference is left over
        // from the copying.
        EXPECT_EQ(value->retainCount(), 1u) << key;
    }
    EXPECT_STREQ(copy->valueForKey("a")->getCString(), "1");
    EXPECT_EQ(static_cast<SGInteger*>(copy->objectForKey("b"))->getValue(), 2);
    EXPECT_FALSE(static_cast<SGBool*>(copy->objectForKey("c"))->getValue());
    EXPECT_EQ(copy->objectForKey("d"), &plain); // no copy operation: shared

    SGDictionary* intKeyed = SGDictionary::create();
    intKeyed->setObject(SGInteger::create(9), 3);
    SGDictionary* intCopy = SGDictionary::createWithDictionary(intKeyed);
    // The copy must take over the kind of key as well, or the integer lookup below would find
    // nothing.
    EXPECT_EQ(intCopy->getDictType(), SGDictionary::kSGDictInt);
    ASSERT_NE(intCopy->objectForKey(3), nullptr);
    EXPECT_EQ(static_cast<SGInteger*>(intCopy->objectForKey(3))->getValue(), 9);
    SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(plain.retainCount(), 1u);
}

// Random stores, replacements and removals against a plain model: lookups, count and entry
// order must agree after every step, across table growth and removals inside probe runs.
TEST_F(DictionaryTest, IntegerKeysAgreeWithAModelUnderRandomChanges)
{
    SGObject values[4];
    std::vector<std::pair<intptr_t, SGObject*>> model; // in entry order
    SGDictionary dict;
    // A fixed seed makes a failing step repeatable.
    std::mt19937 rng(7);
    for (int step = 0; step < 4000; ++step) {
        // Few distinct keys, spread like aligned pointers, so runs collide and get reused.
        intptr_t key = static_cast<intptr_t>(rng() % 300) * 64;
        auto it =
            std::find_if(model.begin(), model.end(),
                         [&](const std::pair<intptr_t, SGObject*>& e) { return e.first == key; });
        // About a third of the steps remove. The key may be absent at that point, so removing a
        // missing key is exercised too and must change nothing.
        if (rng() % 3 == 0) {
            dict.removeObjectForKey(key);
            if (it != model.end()) {
                model.erase(it);
            }
        } else {
            SGObject* value = &values[rng() % 4];
            dict.setObject(value, key);
            // A new key goes to the end, and a different value moves its key to the end. The same
            // value leaves the entry where it was, so the model is not touched. With keys [0, 64],
            // a different value under 0 gives [64, 0].
            if (it == model.end()) {
                model.emplace_back(key, value);
            } else if (it->second != value) {
                model.erase(it);
                model.emplace_back(key, value);
            }
        }
        // Stops at the first step where the counts part, so the report names the change that
        // caused it.
        ASSERT_EQ(dict.count(), model.size()) << "step " << step;
    }
    std::vector<std::pair<intptr_t, SGObject*>> walked;
    for (SGDictElement* element : dict) {
        walked.emplace_back(element->getIntKey(), element->getObject());
    }
    // Compares order as well as content, since the model is kept in entry order.
    EXPECT_EQ(walked, model);
    // Goes through all 300 possible keys, 0 to 19136, so keys that were removed or never stored
    // are checked to give null.
    for (intptr_t key = 0; key < 300 * 64; key += 64) {
        auto it =
            std::find_if(model.begin(), model.end(),
                         [&](const std::pair<intptr_t, SGObject*>& e) { return e.first == key; });
        EXPECT_EQ(dict.objectForKey(key), it == model.end() ? nullptr : it->second) << key;
    }
    // A value starts with one reference of its own, and the rest belong to entries. The sum over
    // the four values must equal the number of entries; a higher sum means a leaked reference and
    // a lower one a release too many.
    unsigned int held = 0;
    for (SGObject& value : values) {
        held += value.retainCount() - 1;
    }
    EXPECT_EQ(held, model.size());
    dict.removeAllObjects();
    EXPECT_EQ(values[0].retainCount(), 1u);
}
