/*
 * Holds the GLSL text that SGShaderCache pairs into programs. The vertex stages multiply the
 * position by SG_MVPMatrix, which they do not declare and which must come from the header put in
 * front. A varying must have the same name and type in both stages of a pair, and attribute names
 * must be those named before linking. The GL_ES branches add the precision qualifiers that desktop
 * GLSL 1.10 lacks.
 */
#include "engine/gl/SGShaders.h"

namespace sg {

// Serves four programs, so a change here reaches them all: the plain one, the alpha test, A8 and
// the control switch.
const char* const sgPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = SG_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const sgPositionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D SG_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(SG_Texture0, v_texCoord);
}
)";

// The test reads the texel's alpha before the vertex colour is applied, so fading the vertices
// discards nothing. Equality discards too: at a threshold of 0.5 a texel of 0.5 goes, and at 0
// only fully transparent ones do.
const char* const sgPositionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D SG_Texture0;
uniform float SG_alpha_value;

void main()
{
    vec4 texColor = texture2D(SG_Texture0, v_texCoord);
    if (texColor.a <= SG_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const sgPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = SG_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const sgPositionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const sgPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = SG_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const sgPositionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;
uniform sampler2D SG_Texture0;

void main()
{
    gl_FragColor = texture2D(SG_Texture0, v_texCoord);
}
)";

const char* const sgPositionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D SG_Texture0;

void main()
{
    gl_FragColor = texture2D(SG_Texture0, v_texCoord) * u_color;
}
)";

const char* const sgPositionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D SG_Texture0;

void main()
{
    // Alpha-only textures: the vertex colour, masked by the texel's alpha.
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(SG_Texture0, v_texCoord).a);
}
)";

// The point size has an effect only when points are drawn.
const char* const sgPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = SG_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Multiplies the colour by its alpha, so the blend pair should treat the source as premultiplied:
// (1, 0.5, 0, 0.5) leaves as (0.5, 0.25, 0, 0.5).
const char* const sgPositionColorLengthTexture_vert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = SG_MVPMatrix * a_position;
}
)";

// step gives 1 up to a length of 1 and 0 beyond: (0.6, 0.6) has length 0.85 and is drawn, (1, 1)
// has 1.41 and gives zero in all four channels. Such fragments are not discarded, so it takes
// blending to keep them invisible.
const char* const sgPositionColorLengthTexture_frag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    // Inside the unit circle of the outline coordinate: a hard-edged disc.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Only the mask's alpha counts: mask 0.5, texture 0.8 and vertex alpha 1 give 0.4. Both samplers
// use the same coordinate, so mask and texture must be laid out alike.
const char* const sgExSwitchMask_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, maskColor.a * texColor.a);
}
)";

} // namespace sg
