// Tile maps: any text parses without reading past a buffer, and every layer that
// received tiles holds all width x height of them.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/tilemaps/SGTMXObjectGroup.h"
#include "engine/tilemaps/SGTMXXMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size)
        std::memcpy(text.get(), data, size);
    text[size] = '\0';

    sg::SGPoolManager::sharedPoolManager()->push();
    // A folder that does not exist, so external tileset names find nothing.
    sg::SGTMXMapInfo* info = sg::SGTMXMapInfo::formatWithXML(text.get(), "/nonexistent-fuzz");
    if (info) {
        std::uint32_t sum = 0;
        sg::SGArray* layers = info->getLayers();
        for (unsigned int i = 0; i < layers->count(); ++i) {
            auto* layer = static_cast<sg::SGTMXLayerInfo*>(layers->objectAtIndex(i));
            if (!layer->m_pTiles)
                continue;
            // The reader stores tiles only for sizes whose tile count is bounded.
            float fw = layer->m_tLayerSize.width, fh = layer->m_tLayerSize.height;
            if (!(fw >= 1.0f && fw < 1e9f && fh >= 1.0f && fh < 1e9f))
                continue;
            auto w = static_cast<long long>(fw);
            auto h = static_cast<long long>(fh);
            for (long long t = 0; t < w * h; ++t)
                sum += layer->m_pTiles[t];
        }
        sg::SGArray* tilesets = info->getTilesets();
        for (unsigned int i = 0; i < tilesets->count(); ++i) {
            auto* ts = static_cast<sg::SGTMXTilesetInfo*>(tilesets->objectAtIndex(i));
            ts->m_tImageSize = sg::SGSize(64, 64);
            sg::SGRect r = ts->rectForGID(sum | 1);
            sum += static_cast<std::uint32_t>(r.size.width > 0);
        }
        sg::SGArray* groups = info->getObjectGroups();
        for (unsigned int i = 0; i < groups->count(); ++i) {
            auto* group = static_cast<sg::SGTMXObjectGroup*>(groups->objectAtIndex(i));
            group->objectNamed("a");
            group->propertyNamed("a");
        }
        if (sum == 0xDEADBEEF)
            std::memset(text.get(), 0, size);
    }
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
