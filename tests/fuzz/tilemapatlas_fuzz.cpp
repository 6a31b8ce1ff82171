// TGA tile maps: the bytes are the map image; every cell is read, a few are changed,
// and the node is drawn. Maps of more than 65536 cells are skipped to keep each run
// short (the tests cover the limit on big maps).
#include <cstdint>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/tilemaps/SGTileMapAtlas.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    static const bool gl = fuzz::openGL();
    if (!folder.ok() || !gl)
        return 0;
    // Four 8 x 8 tiles in a row.
    static const std::string tiles = folder.write("tiles.png", fuzz::pngBytes(32, 8, 0xFF00FFFF));
    if (size >= 16 && unsigned(data[12] | data[13] << 8) * unsigned(data[14] | data[15] << 8) > 65536)
        return 0;

    sg::SGPoolManager::sharedPoolManager()->push();
    const std::string path = folder.write("map.tga", data, size);
    if (sg::SGTileMapAtlas* map = sg::SGTileMapAtlas::create(tiles.c_str(), path.c_str(), 8, 8)) {
        const sg::SGSize cells(map->getContentSize().width / 8, map->getContentSize().height / 8);
        unsigned int sum = 0;
        for (float y = -1; y <= cells.height; ++y)
            for (float x = -1; x <= cells.width; ++x)
                sum += map->tileAt(sg::SGPoint(x, y)).r;
        map->setTile(sg::sgColor3B{255, 1, 2}, sg::SGPoint(0, 0));
        map->setTile(sg::sgColor3B{0, 0, 0}, sg::SGPoint(cells.width - 1, cells.height - 1));
        map->setTile(sg::sgColor3B{3, 3, 3}, sg::SGPoint(0.5f, cells.height + 0.5f));
        map->visit();
        map->releaseMap();
        (void)map->tileAt(sg::SGPoint(0, 0));
        volatile unsigned int sink = sum;
        (void)sink;
    }
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
