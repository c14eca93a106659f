// The GL framebuffer behind a 3D back buffer: made with the back buffer,
// read back into the surface's pixels when it is locked, written back where
// the pixels changed when it is unlocked, and cleared by colour fills.
//
// The framebuffer's row 0 is the screen's top row (the replay maps screen y
// straight onto it), so its rows read back in the surface's order.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "platform/d3d_internal.h"
#include "platform/gl_context.h"

namespace plat::dd {

namespace {

// internal is how GL stores the texture; format and type describe the surface's pixels in memory,
// for both reading back and uploading.
struct PixelLayout {
  GLenum internal, format, type;
};

// 32-bit pixels are words with alpha in the top byte, then red, green and blue. NewGlTarget admits
// only 16 and 32 bits.
PixelLayout LayoutOf(uint32_t bits) {
  if (bits == 16) return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
  return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
}

}  // namespace

// Null without a context, for other depths, or when the framebuffer is incomplete. The caller owns
// the result and ends it with DeleteGlTarget.
GlTarget* NewGlTarget(uint32_t width, uint32_t height, uint32_t bits) {
  gl::Scope scope;
  if (!scope || (bits != 16 && bits != 32)) return nullptr;
  auto* t = new GlTarget;
  t->width = width;
  t->height = height;
  t->bits = bits;
  const PixelLayout layout = LayoutOf(bits);
  glGenTextures(1, &t->colour);
  glBindTexture(GL_TEXTURE_2D, t->colour);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.internal), static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, layout.format, layout.type, nullptr);
  // The texture has a single level, while GL's default minifying filter expects mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &t->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->colour, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    DeleteGlTarget(t);
    return nullptr;
  }
  // The new texture's contents are undefined until this clear.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  return t;
}

// The GL names can only be deleted with a context, but the structure is freed either way.
void DeleteGlTarget(GlTarget* t) {
  if (!t) return;
  gl::Scope scope;
  if (scope) {
    glDeleteFramebuffers(1, &t->framebuffer);
    glDeleteTextures(1, &t->colour);
  }
  delete t;
}

void BindGlTarget(const GlTarget* t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
  glViewport(0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height));
}

void ReadBack(Surface* s) {
  GlTarget* t = s->gl;
  gl::Scope scope;
  if (!t || !scope) return;
  const PixelLayout layout = LayoutOf(t->bits);
  glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts the row length in pixels: a pitch of 1280 bytes at 2 bytes each is 640.
  glPixelStorei(GL_PACK_ROW_LENGTH, s->pitch / static_cast<GLint>(s->PixelBytes()));
  glReadPixels(0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height), layout.format, layout.type,
               s->pixels.data());
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // WriteBack compares against this copy to find the rows written while the surface was locked.
  t->snapshot = s->pixels;
}

void WriteBack(Surface* s) {
  GlTarget* t = s->gl;
  // Without a matching snapshot from ReadBack there is nothing to compare with, so nothing is
  // uploaded.
  if (!t || t->snapshot.size() != s->pixels.size()) return;
  gl::Scope scope;
  if (!scope) return;
  const PixelLayout layout = LayoutOf(t->bits);
  const size_t pitch = static_cast<size_t>(s->pitch), rowBytes = size_t{t->width} * s->PixelBytes();
  // Compares only the visible part of a row, leaving out padding up to the pitch.
  auto changed = [&](uint32_t y) {
    return std::memcmp(&s->pixels[y * pitch], &t->snapshot[y * pitch], rowBytes) != 0;
  };
  glBindTexture(GL_TEXTURE_2D, t->colour);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, s->pitch / static_cast<GLint>(s->PixelBytes()));
  // Each run of changed rows goes back in one upload.
  for (uint32_t y = 0; y < t->height;) {
    if (!changed(y)) {
      ++y;
      continue;
    }
    // If rows 3 to 5 and 9 changed, this gives two uploads: three rows from 3, then one row at 9.
    uint32_t end = y + 1;
    while (end < t->height && changed(end)) ++end;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(y), static_cast<GLsizei>(t->width),
                    static_cast<GLsizei>(end - y), layout.format, layout.type, &s->pixels[y * pitch]);
    y = end;
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // The snapshot serves one unlock; the next needs a new ReadBack.
  t->snapshot.clear();
}

void ClearGl(Surface* s, const RECT& r, uint32_t pixel) {
  GlTarget* t = s->gl;
  gl::Scope scope;
  if (!t || !scope || r.left >= r.right || r.top >= r.bottom) return;
  float red, green, blue, alpha = 1.0f;
  // Channels are scaled by their own maximum, so 0xF800 gives red 31 / 31 = 1.0. The 16-bit layout
  // has no alpha, which stays 1.
  if (t->bits == 16) {
    red = float((pixel >> 11) & 31) / 31.0f;
    green = float((pixel >> 5) & 63) / 63.0f;
    blue = float(pixel & 31) / 31.0f;
  } else {
    red = float((pixel >> 16) & 255) / 255.0f;
    green = float((pixel >> 8) & 255) / 255.0f;
    blue = float(pixel & 255) / 255.0f;
    alpha = float(pixel >> 24) / 255.0f;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
  glEnable(GL_SCISSOR_TEST);
  // The top needs no flipping, because framebuffer row 0 is the screen's top row.
  glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
  // Left on, the scissor would clip later draws and clears to this rectangle.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace plat::dd
