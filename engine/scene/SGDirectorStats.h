#pragma once

// The built-in digits image the director's frame statistics are drawn from: a PNG of
// 256 x 32 RGBA pixels whose cells, 12 x 32 pixels each, hold "." and the characters after
// it ("/", "0" to "9").

namespace sg {

extern const unsigned char sg_fps_images_png[];
// Byte length of sg_fps_images_png.
unsigned int sg_fps_images_len();

} // namespace sg
