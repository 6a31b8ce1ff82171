#pragma once

// GLSL sources of the built-in programs. Each is compiled after the built-in
// uniform header, so none starts with a version line (GLSL 1.10). Programs
// whose stages are the same text share one source.
namespace sg {

extern const char* const sgPositionTextureColor_vert;
extern const char* const sgPositionTextureColor_frag;
extern const char* const sgPositionTextureColorAlphaTest_frag;
extern const char* const sgPositionColor_vert;
extern const char* const sgPositionColor_frag;
extern const char* const sgPositionTexture_vert;
extern const char* const sgPositionTexture_frag;
extern const char* const sgPositionTexture_uColor_frag;
extern const char* const sgPositionTextureA8Color_frag;
extern const char* const sgPosition_uColor_vert;
extern const char* const sgPositionColorLengthTexture_vert;
extern const char* const sgPositionColorLengthTexture_frag;
extern const char* const sgExSwitchMask_frag;

} // namespace sg
