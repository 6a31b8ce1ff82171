/*
 * Takes a reader test from a layout described in memory to a node tree, or to a file the reader
 * can find by name. The prop, node and document helpers build the description from the leaves up,
 * layout::writeDocument turns it into bytes, and LayoutTest::read hands those to a new SGBReader.
 * Reader and data belong to the autorelease pool pushed in SetUp, so a test must not use them
 * after TearDown. A fixture that overrides SetUp has to call the base version before it touches
 * the library.
 */
#pragma once

// Layouts written with the layout writer and read back, for the reader's tests.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGData.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGNode.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"
#include "support/platform_test_support.h"
#include "tools/layout-writer/LayoutWriter.h"

namespace layouttest {

inline sg::extension::SGData* dataOf(const std::vector<std::uint8_t>& bytes)
{
    auto* data = new sg::extension::SGData(bytes.data(), bytes.size());
    data->autorelease();
    return data;
}

inline layout::Property prop(int type, const std::string& name, const layout::Value& value,
                             int platform = 0)
{
    layout::Property p;
    p.type = type;
    p.name = name;
    // The tests see a property applied with the default 0, and read but not handled with 2.
    p.platform = platform;
    p.value = value;
    return p;
}

inline layout::Node node(const std::string& className, std::vector<layout::Property> properties = {},
                         std::vector<layout::Node> children = {})
{
    layout::Node n;
    n.className = className;
    n.properties = std::move(properties);
    n.children = std::move(children);
    return n;
}

inline layout::Document document(layout::Node root)
{
    layout::Document d;
    d.root = std::move(root);
    return d;
}

// A fresh autorelease pool per test, and a default library.
class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sg::SGPoolManager::sharedPoolManager()->push();
        library = sg::extension::SGNodeLoaderLibrary::newDefaultSGNodeLoaderLibrary();
        // This reference is the fixture's own, released in TearDown before the pool is popped.
        library->retain();
    }
    void TearDown() override
    {
        library->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }

    sg::SGNode* read(const std::vector<std::uint8_t>& bytes, sg::SGObject* owner = nullptr,
                     sg::SGSize parentSize = sg::SGSize(480, 320))
    {
        auto* reader = new sg::extension::SGBReader(library, nullptr, nullptr, nullptr);
        reader->autorelease();
        // Kept so that a test can question the reader afterwards; the next read replaces it.
        lastReader = reader;
        return reader->readNodeGraphFromData(dataOf(bytes), owner, parentSize);
    }
    sg::SGNode* read(const layout::Document& d, sg::SGObject* owner = nullptr,
                     sg::SGSize parentSize = sg::SGSize(480, 320))
    {
        return read(layout::writeDocument(d), owner, parentSize);
    }

    sg::extension::SGNodeLoaderLibrary* library = nullptr;
    sg::extension::SGBReader* lastReader = nullptr;
};

// A folder of layout files under the system's temporary folder, on the search path while it
// lives.
class TempFolder
{
public:
    TempFolder() : m_path(m_folder.path() + "/")
    {
        sg::SGFileUtils::sharedFileUtils()->addSearchPath(m_path);
    }
    ~TempFolder()
    {
        // The destructor's body runs before m_folder is destroyed, so the search path loses the
        // folder while it still exists.
        sg::SGFileUtils::sharedFileUtils()->removeSearchPath(m_path);
        sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    const std::string& path() const { return m_path; }

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // Built from a range and not from a C string, so zero bytes inside the layout survive.
        testsupport::writeFile(m_path + name, std::string(bytes.begin(), bytes.end()));
    }

private:
    // Must stay declared above m_path, whose initializer asks this folder for its path.
    testsupport::TempFolder m_folder;
    std::string m_path;
};

} // namespace layouttest
