// Replay of execute buffers on GL: the instruction stream is walked entry by
// entry, bounds-checked against the buffer; PROCESSVERTICES copies
// transformed vertices into the device's vertex array, STATERENDER sets
// render states, and TRIANGLE and LINE entries are drawn with the states in
// force, into the back buffer's framebuffer.
//
// One shader program stands for the fixed rasteriser: vertices in pixels
// (pixel centres at whole coordinates) mapped onto the framebuffer, colour
// and alpha per vertex (flat or Gouraud), perspective through the
// reciprocal of w or affine, the texture modulating the colour (its alpha
// too with modulate-alpha), colour-keyed texels dropped, and fog from the
// specular alpha (vertex fog) or from z (table fog: linear, exponential).
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d_internal.h"
#include "platform/gl_context.h"

namespace plat::dd {

namespace {

// Upper limit of the device's vertex array, enough for each value of a 16-bit index. Replay skips
// a PROCESSVERTICES entry that would pass it: destination 65000 with 600 vertices would need
// 65600.
constexpr size_t kMostVertices = 65536;

// position.w holds the reciprocal of w. Multiplying the coordinates by w cancels GL's own
// division, so the vertex stays on its pixel while the varyings are interpolated with perspective;
// a w of 1 gives affine interpolation. The half added to x and y puts whole coordinates on pixel
// centres: in a target 640 wide, x = 0 maps to 0.5 / 640 * 2 - 1, about -0.998. Depth travels as a
// varying for fog only, and gl_Position.z stays 0.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec4 specular;
layout(location = 3) in vec2 texel;
uniform vec2 size;
uniform bool perspective;
out vec4 colour;
flat out vec4 flatColour;
out float fogFactor;
out float depth;
out vec2 uv;
void main() {
  float w = perspective && position.w > 0.0 ? 1.0 / position.w : 1.0;
  vec2 ndc = (position.xy + 0.5) / size * 2.0 - 1.0;
  gl_Position = vec4(ndc * w, 0.0, w);
  colour = diffuse;
  flatColour = diffuse;
  fogFactor = specular.a;
  depth = position.z;
  uv = texel;
}
)";

// Blend mode 1 replaces the vertex colour with the texel, 4 multiplies all four channels, and
// other values multiply the colour but take alpha from the texture when it has one. With colour
// keying, a texel alpha below 0.5 marks a keyed texel. A fog factor of 1 keeps the colour and 0
// gives pure fog: linear fog from 0 to 1 at depth 0.25 yields 0.75. An end not beyond the start
// means no fog, which also avoids dividing by zero.
const char* const kFragmentShader = R"(#version 330 core
in vec4 colour;
flat in vec4 flatColour;
in float fogFactor;
in float depth;
in vec2 uv;
uniform bool flatShade;
uniform bool textured;
uniform int textureBlend;
uniform bool textureAlpha;
uniform bool colourKey;
uniform sampler2D image;
uniform bool fog;
uniform int fogMode;
uniform vec3 fogColour;
uniform float fogStart;
uniform float fogEnd;
uniform float fogDensity;
out vec4 result;
void main() {
  vec4 c = flatShade ? flatColour : colour;
  if (textured) {
    vec4 t = texture(image, uv);
    if (colourKey && t.a < 0.5) discard;
    if (textureBlend == 1) {
      c = vec4(t.rgb, textureAlpha ? t.a : c.a);
    } else if (textureBlend == 4) {
      c *= t;
    } else {
      c = vec4(c.rgb * t.rgb, textureAlpha ? t.a : c.a);
    }
  }
  if (fog) {
    float f = fogFactor;
    if (fogMode == 3) f = fogEnd > fogStart ? (fogEnd - depth) / (fogEnd - fogStart) : 1.0;
    else if (fogMode == 1) f = exp(-fogDensity * depth);
    else if (fogMode == 2) f = exp(-(fogDensity * depth) * (fogDensity * depth));
    c.rgb = mix(fogColour, c.rgb, clamp(f, 0.0, 1.0));
  }
  result = c;
}
)";

// GL object names and uniform locations shared by all replays. A location of -1 is ignored by
// glUniform calls, so a uniform the GLSL compiler drops does no harm.
struct Renderer {
  GLuint program = 0, vao = 0, vertices = 0, indices = 0, sampler = 0;
  GLint size = -1, perspective = -1, flatShade = -1, textured = -1, textureBlend = -1, textureAlpha = -1,
        colourKey = -1, image = -1, fog = -1, fogMode = -1, fogColour = -1, fogStart = -1, fogEnd = -1,
        fogDensity = -1;
};

// Returns 0 when compilation fails, with the shader object already deleted; otherwise the caller
// owns the shader.
GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Made once, with the context current; null when the shaders do not build.
const Renderer* TheRenderer() {
  static Renderer r;
  // Set before the first attempt, so a failed build is remembered and later calls return null
  // without compiling again.
  static bool tried = false;
  if (tried) return r.program ? &r : nullptr;
  tried = true;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return nullptr;
  r.program = glCreateProgram();
  glAttachShader(r.program, vs);
  glAttachShader(r.program, fs);
  glLinkProgram(r.program);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(r.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(r.program);
    // The early return at the top tells success from failure by this name, so it must go back to
    // 0.
    r.program = 0;
    return nullptr;
  }
  const auto at = [&](const char* name) { return glGetUniformLocation(r.program, name); };
  r.size = at("size");
  r.perspective = at("perspective");
  r.flatShade = at("flatShade");
  r.textured = at("textured");
  r.textureBlend = at("textureBlend");
  r.textureAlpha = at("textureAlpha");
  r.colourKey = at("colourKey");
  r.image = at("image");
  r.fog = at("fog");
  r.fogMode = at("fogMode");
  r.fogColour = at("fogColour");
  r.fogStart = at("fogStart");
  r.fogEnd = at("fogEnd");
  r.fogDensity = at("fogDensity");
  glGenVertexArrays(1, &r.vao);
  glGenBuffers(1, &r.vertices);
  glGenBuffers(1, &r.indices);
  glGenSamplers(1, &r.sampler);
  // The vertex array object records the attribute formats, the buffer each one reads from and the
  // index buffer binding. Draw therefore only has to bind it again.
  glBindVertexArray(r.vao);
  glBindBuffer(GL_ARRAY_BUFFER, r.vertices);
  constexpr GLsizei stride = sizeof(D3DTLVERTEX);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(D3DTLVERTEX, sx)));
  glEnableVertexAttribArray(1);
  // Colours are 32-bit words with alpha in the top byte, which lie in little-endian memory as
  // blue, green, red, alpha. GL_BGRA puts them in order for the shader, and normalising turns 255
  // into 1.0.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(D3DTLVERTEX, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(D3DTLVERTEX, specular)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(D3DTLVERTEX, tu)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.indices);
  // Unbound only after the index buffer is bound, since that binding belongs to the vertex array
  // object, and so that later GL work cannot alter it.
  glBindVertexArray(0);
  return &r;
}

// Render states are all DWORDs; the float ones carry the bit pattern, so 0x3F800000 reads as 1.0.
// A cast would convert the number instead.
float AsFloat(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A factor without a case of its own acts as GL_ONE.
GLenum BlendFactor(DWORD d3d) {
  switch (d3d) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
  }
}

// A mipmap filter on a texture without its mip levels would make it incomplete in GL, so those
// filters fall back to the matching plain one. The D3D names give the filter between levels first:
// LINEARMIPNEAREST blends two levels but takes the nearest texel in each, hence
// GL_NEAREST_MIPMAP_LINEAR.
GLenum MinFilter(DWORD d3d, bool mipmapped) {
  switch (d3d) {
    case D3DFILTER_LINEAR: return GL_LINEAR;
    case D3DFILTER_MIPNEAREST: return mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    case D3DFILTER_MIPLINEAR: return mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    case D3DFILTER_LINEARMIPNEAREST: return mipmapped ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
    case D3DFILTER_LINEARMIPLINEAR: return mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    default: return GL_NEAREST;
  }
}

// Sets GL up for the primitives to come from the render states.
void ApplyStates(const Renderer& r, const DeviceState& state, const GlTarget& target) {
  // These are the values in force now, so Replay has to draw what it has collected before it
  // changes one.
  const DWORD* s = state.renderStates;
  glUseProgram(r.program);
  glUniform2f(r.size, float(target.width), float(target.height));
  glUniform1i(r.perspective, s[D3DRENDERSTATE_TEXTUREPERSPECTIVE] != 0);
  glUniform1i(r.flatShade, s[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT);
  const GlTextureInfo texture = GlTextureOf(s[D3DRENDERSTATE_TEXTUREHANDLE]);
  // A texture name of 0 means untextured: the shader then skips the sampler and uses the vertex
  // colour alone.
  glUniform1i(r.textured, texture.name != 0);
  glUniform1i(r.textureBlend, static_cast<GLint>(s[D3DRENDERSTATE_TEXTUREMAPBLEND]));
  glUniform1i(r.textureAlpha, texture.alpha);
  glUniform1i(r.colourKey, texture.colourKey);
  glUniform1i(r.image, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.name);
  // A bound sampler object overrides the texture's own parameters, so wrapping and filtering
  // follow the render states without touching the texture.
  glBindSampler(0, r.sampler);
  // Address modes other than clamp repeat the texture.
  const GLint wrap = s[D3DRENDERSTATE_TEXTUREADDRESS] == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glSamplerParameteri(r.sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(r.sampler, GL_TEXTURE_WRAP_T, wrap);
  glSamplerParameteri(r.sampler, GL_TEXTURE_MAG_FILTER,
                      s[D3DRENDERSTATE_TEXTUREMAG] == D3DFILTER_LINEAR ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(r.sampler, GL_TEXTURE_MIN_FILTER,
                      static_cast<GLint>(MinFilter(s[D3DRENDERSTATE_TEXTUREMIN], texture.mipmapped)));
  glUniform1i(r.fog, s[D3DRENDERSTATE_FOGENABLE] != 0);
  glUniform1i(r.fogMode, static_cast<GLint>(s[D3DRENDERSTATE_FOGTABLEMODE]));
  // The fog colour is packed as 0xRRGGBB in the low 24 bits: 0xFF8000 becomes 1.0, about 0.502 and
  // 0.
  const DWORD fogColour = s[D3DRENDERSTATE_FOGCOLOR];
  glUniform3f(r.fogColour, float((fogColour >> 16) & 255) / 255.0f, float((fogColour >> 8) & 255) / 255.0f,
              float(fogColour & 255) / 255.0f);
  glUniform1f(r.fogStart, AsFloat(s[D3DRENDERSTATE_FOGTABLESTART]));
  glUniform1f(r.fogEnd, AsFloat(s[D3DRENDERSTATE_FOGTABLEEND]));
  glUniform1f(r.fogDensity, AsFloat(s[D3DRENDERSTATE_FOGTABLEDENSITY]));
  if (s[D3DRENDERSTATE_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(s[D3DRENDERSTATE_SRCBLEND]), BlendFactor(s[D3DRENDERSTATE_DESTBLEND]));
  } else {
    glDisable(GL_BLEND);
  }
  if (s[D3DRENDERSTATE_DITHERENABLE]) glEnable(GL_DITHER);
  else glDisable(GL_DITHER);
  // Screen y grows downward and maps straight onto the framebuffer's rows,
  // so GL's counter-clockwise is the screen's clockwise.
  const DWORD cull = s[D3DRENDERSTATE_CULLMODE];
  if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  // Without a depth test, primitives cover one another in the order of the instruction stream.
  glDisable(GL_DEPTH_TEST);
}

// Lives for one Replay and holds the GL context current throughout, so successive draws need no
// switching. Without a target or a context the draws do nothing, while Replay still updates the
// device's vertices and render states.
class Drawer {
 public:
  Drawer(DeviceState& state, GlTarget* target) : state_(state), target_(target) {}

  void Draw(GLenum mode, const std::vector<GLuint>& indices) {
    if (!target_ || indices.empty() || !scope_) return;
    const Renderer* r = TheRenderer();
    if (!r) return;
    BindGlTarget(target_);
    glBindVertexArray(r->vao);
    glBindBuffer(GL_ARRAY_BUFFER, r->vertices);
    // The whole vertex array is uploaded once after a change, and the draws that follow reuse it.
    if (dirty_) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state_.vertices.size() * sizeof(D3DTLVERTEX)),
                   state_.vertices.data(), GL_STREAM_DRAW);
      dirty_ = false;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STREAM_DRAW);
    // Applied for each draw, because Replay splits its draws where a render state changes.
    ApplyStates(*r, state_, *target_);
    // With an index buffer bound, the null pointer is an offset of 0 into it.
    glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
  }
  void VerticesChanged() { dirty_ = true; }

 private:
  DeviceState& state_;
  GlTarget* target_;
  gl::Scope scope_;
  // Starts true because the GL buffer is shared: it may still hold the vertices of another device
  // or an earlier replay.
  bool dirty_ = true;
};

// Copies the value out, since entries in the byte stream need not be aligned for T.
template <typename T>
T Read(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

// Zeroing first leaves texturing, blending, fog and perspective off; only states whose starting
// value is not zero are then set. The fog end and density are stored as float bits, the form
// AsFloat reads back.
void ResetRenderStates(DeviceState& state) {
  DWORD* s = state.renderStates;
  std::fill(s, s + D3DRENDERSTATE_COUNT, 0);
  s[D3DRENDERSTATE_TEXTUREADDRESS] = D3DTADDRESS_WRAP;
  s[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  s[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  s[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  s[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
  s[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  s[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
  s[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
  const float one = 1.0f;
  std::memcpy(&s[D3DRENDERSTATE_FOGTABLEEND], &one, sizeof one);
  std::memcpy(&s[D3DRENDERSTATE_FOGTABLEDENSITY], &one, sizeof one);
}

// Vertices and render states live in the device's state, so they carry over from one replay to the
// next. If the vertex or instruction range does not fit the buffer, nothing is replayed.
void Replay(DeviceState& state, GlTarget* target, const uint8_t* bytes, size_t size, const D3DEXECUTEDATA& data) {
  const size_t vertexStart = data.dwVertexOffset;
  const size_t vertexCount = data.dwVertexCount;
  // Compares against the room left rather than adding up an end, so huge values cannot wrap. With
  // 32-byte vertices, size 1000 and start 360 leave room for 20; a count of 21 is refused.
  if (vertexStart > size || vertexCount > (size - vertexStart) / sizeof(D3DTLVERTEX)) return;
  const size_t begin = data.dwInstructionOffset;
  if (begin > size || data.dwInstructionLength > size - begin) return;
  const size_t end = begin + data.dwInstructionLength;
  Drawer drawer(state, target);
  // Consecutive triangles (or lines) under the same render states go to GL
  // as one draw: a batch's polygons mostly share their states.
  std::vector<GLuint> indices;
  GLenum pendingMode = GL_TRIANGLES;
  // Must run before anything the collected indices depend on changes: the vertices, the render
  // states or the primitive mode.
  const auto drawPending = [&] {
    drawer.Draw(pendingMode, indices);
    indices.clear();
  };
  const auto collect = [&](GLenum mode) {
    if (mode != pendingMode) drawPending();
    pendingMode = mode;
  };
  // Draws the remainder however the loop ends. It is declared after drawer and indices, so it is
  // destroyed while both still exist.
  struct DrawAtExit {
    const decltype(drawPending)& draw;
    ~DrawAtExit() { draw(); }
  } drawAtExit{drawPending};
  for (size_t at = begin; at + sizeof(D3DINSTRUCTION) <= end;) {
    const auto op = Read<D3DINSTRUCTION>(bytes + at);
    at += sizeof(D3DINSTRUCTION);
    // Entries are stepped by the size the instruction gives, so they may be larger than the
    // structures read from them; smaller ones are passed over in each case.
    const size_t length = size_t{op.bSize} * op.wCount;
    // An instruction running past the end stops the walk, but what was collected before it is
    // still drawn.
    if (length > end - at) return;
    const uint8_t* entry = bytes + at;
    // Moving on before the switch lets a case break out early and still continue at the next
    // instruction.
    at += length;
    switch (op.bOpcode) {
      case D3DOP_EXIT:
        return;  // what is collected is drawn on the way out
      case D3DOP_PROCESSVERTICES:
        if (op.bSize < sizeof(D3DPROCESSVERTICES)) break;
        // Collected triangles refer to vertices by index, so they are drawn before those vertices
        // are overwritten.
        drawPending();
        for (WORD i = 0; i < op.wCount; ++i) {
          const auto p = Read<D3DPROCESSVERTICES>(entry + size_t{i} * op.bSize);
          // Only the entry that is out of range is skipped. Widening to size_t keeps a large
          // dwCount from wrapping the sums.
          if (p.wStart + size_t{p.dwCount} > vertexCount || p.wDest + size_t{p.dwCount} > kMostVertices) continue;
          // The array only grows here: destination 100 with 50 vertices makes it at least 150
          // long, and any gap is zero-filled.
          if (state.vertices.size() < p.wDest + size_t{p.dwCount}) state.vertices.resize(p.wDest + size_t{p.dwCount});
          // With a count of 0 the array may be empty, and indexing it would then be out of bounds.
          if (p.dwCount)
            std::memcpy(&state.vertices[p.wDest], bytes + vertexStart + size_t{p.wStart} * sizeof(D3DTLVERTEX),
                        p.dwCount * sizeof(D3DTLVERTEX));
        }
        drawer.VerticesChanged();
        break;
      case D3DOP_STATERENDER:
        if (op.bSize < sizeof(D3DSTATE)) break;
        for (WORD i = 0; i < op.wCount; ++i) {
          const auto s = Read<D3DSTATE>(entry + size_t{i} * op.bSize);
          // Setting a state to the value it already has is ignored, so it does not split a batch.
          // Two triangles with such an entry between them go out in one draw; a real change makes
          // two.
          if (s.dwState >= D3DRENDERSTATE_COUNT || state.renderStates[s.dwState] == s.dwArg) continue;
          drawPending();
          state.renderStates[s.dwState] = s.dwArg;
        }
        break;
      case D3DOP_TRIANGLE:
        if (op.bSize < sizeof(D3DTRIANGLE)) break;
        collect(GL_TRIANGLES);
        for (WORD i = 0; i < op.wCount; ++i) {
          const auto t = Read<D3DTRIANGLE>(entry + size_t{i} * op.bSize);
          const size_t n = state.vertices.size();
          // A triangle naming a vertex not yet in the array is dropped alone. Indices already
          // collected stay valid, as the array does not shrink during the walk.
          if (t.v1 >= n || t.v2 >= n || t.v3 >= n) continue;
          indices.insert(indices.end(), {t.v1, t.v2, t.v3});
        }
        break;
      case D3DOP_LINE:
        if (op.bSize < sizeof(D3DLINE)) break;
        // Switching from triangles to lines draws the collected triangles first, because one draw
        // has one mode.
        collect(GL_LINES);
        for (WORD i = 0; i < op.wCount; ++i) {
          const auto l = Read<D3DLINE>(entry + size_t{i} * op.bSize);
          if (l.v1 >= state.vertices.size() || l.v2 >= state.vertices.size()) continue;
          indices.insert(indices.end(), {l.v1, l.v2});
        }
        break;
      default:
        break;  // instructions this layer does not draw are passed over
    }
  }
}

}  // namespace plat::dd
