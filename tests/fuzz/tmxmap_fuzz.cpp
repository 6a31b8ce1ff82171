// Tile maps read from files: the input holds up to four files, split at lines "=====":
// "map.tmx" and the external tilesets "a.tsx", "b.tsx" and "c.tsx", in a folder of our
// own that also holds the tileset image "t.png". The map node is built, its layers'
// tiles are read, changed and removed, and it is drawn. Maps of more than 65536 cells
// only have their description read, to keep each run short (the tests cover the limit
// on big maps).
#include <algorithm>
#include <cstdint>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/tilemaps/SGTMXTiledMap.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

double cellsOf(sg::SGTMXMapInfo* info)
{
    double cells = 0;
    sg::SGArray* layers = info->getLayers();
    for (unsigned int i = 0; layers && i < layers->count(); ++i) {
        auto* layer = static_cast<sg::SGTMXLayerInfo*>(layers->objectAtIndex(i));
        if (layer->m_pTiles)
            cells += std::max(0.0, double(layer->m_tLayerSize.width)) *
                     std::max(0.0, double(layer->m_tLayerSize.height));
    }
    return cells;
}

void useLayer(sg::SGTMXLayer* layer)
{
    const sg::SGSize size = layer->getLayerSize();
    const float w = std::min(size.width, 64.0f), h = std::min(size.height, 64.0f);
    std::uint32_t sum = 0;
    for (float y = 0; y < h; ++y)
        for (float x = 0; x < w; ++x)
            sum += layer->tileGIDAt(sg::SGPoint(x, y));
    const sg::SGPoint spots[] = {sg::SGPoint(0, 0), sg::SGPoint(w - 1, h - 1),
                                 sg::SGPoint(w * 0.5f + 0.25f, 0.75f), sg::SGPoint(w, h)};
    for (const sg::SGPoint& at : spots) {
        if (sg::SGSprite* tile = layer->tileAt(at))
            tile->setOpacity(128);
        layer->setTileGID(1, at, sg::kSGTMXTileDiagonalFlag);
        layer->setTileGID(2, at);
        (void)layer->positionAt(at);
        layer->removeTileAt(at);
        layer->setTileGID(sum | 1, at);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    static const bool gl = fuzz::openGL();
    if (!folder.ok() || !gl)
        return 0;
    static const std::string image = folder.write("t.png", fuzz::pngBytes(16, 16, 0x80FF80FF));
    (void)image;

    const char* names[] = {"map.tmx", "a.tsx", "b.tsx", "c.tsx"};
    std::vector<std::string> files = fuzz::splitFiles(data, size, 4);
    for (std::size_t i = 0; i < 4; ++i)
        folder.write(names[i], i < files.size() ? files[i] : std::string());
    const std::string path = folder.path("map.tmx");

    sg::SGPoolManager::sharedPoolManager()->push();
    sg::SGTMXMapInfo* info = sg::SGTMXMapInfo::formatWithTMXFile(path.c_str());
    if (info && cellsOf(info) <= 65536) {
        if (sg::SGTMXTiledMap* map = sg::SGTMXTiledMap::create(path.c_str())) {
            sg::SGArray* children = map->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i)
                if (auto* layer = dynamic_cast<sg::SGTMXLayer*>(children->objectAtIndex(i)))
                    useLayer(layer);
            map->visit();
            (void)map->propertiesForGID(1);
            (void)map->objectGroupNamed("o");
            (void)map->layerNamed("l");
        }
    }
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
