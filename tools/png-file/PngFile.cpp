/*
 * Encodes RGBA pixels as PNG files with libpng and reads the current GL viewport back as such
 * pixels. saveViewport() joins the two: readViewport() fetches the rows, turns them over and makes
 * them opaque, then write() encodes them one by one. An empty vector stands for a viewport without
 * area, and reading needs a current GL context.
 */
#include "tools/png-file/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include <epoxy/gl.h>

namespace pibo {
namespace png {

bool write(const std::string& path, int width, int height, const std::uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || !rgba)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here, where setjmp then returns non-zero; ok becomes
    // false, the writing is skipped and the cleanup below still runs.
    bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, rgba + std::size_t(y) * std::size_t(width) * 4);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first in the test so that it runs even after a failed encode; its own failure,
    // such as a full disk on the last flush, counts too.
    return std::fclose(file) == 0 && ok;
}

std::vector<std::uint8_t> readViewport(int& width, int& height)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<std::uint8_t> pixels(stride * std::size_t(height));
    // Rows arrive without padding, as stride assumes, whatever alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // GL rows run bottom up.
    std::vector<std::uint8_t> rows(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[std::size_t(y) * stride],
                    &pixels[std::size_t(height - 1 - y) * stride], stride);
    for (std::size_t i = 3; i < rows.size(); i += 4)
        rows[i] = 255;
    return rows;
}

bool saveViewport(const std::string& path)
{
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rows = readViewport(width, height);
    return !rows.empty() && write(path, width, height, rows);
}

} // namespace png
} // namespace pibo
