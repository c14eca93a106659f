/*
 * Turns a text held in memory into whitespace-separated tokens, and the tokens into finite floats
 * or zero-terminated names. The readers share the position inside fmText and never move it back,
 * so calls must follow the order of the fields, and a failed read may already have used up its
 * token. A file source beside them reads and writes whole files through the platform layer and
 * keeps the error number of its last failing call.
 */
#include "engine/player/flightmodel/fm_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads tokens up to the first that opens no comment.
bool NextUncommented(fmText& text, std::string_view* token) {
  for (;;) {
    if (!text.NextToken(token)) return false;
    // With "(in feet) 12" the token "(in" opens a comment, SkipPast stops behind the bracket and
    // the next pass returns 12. "12(ft)" is a single token with a bracket in it, so its number is
    // skipped as well.
    if (token->find('(') == std::string_view::npos) return true;
    if (token->find(')') != std::string_view::npos) continue;
    if (!text.SkipPast(')')) return false;
  }
}

class PlatformFiles : public fmFileSource {
 public:
  bool Read(const std::string& name, std::string* bytes) override {
    lastError_ = 0;
    HFILE file = _lopen(name.c_str(), OF_READ);
    if (file == HFILE_ERROR) return Failed();
    bytes->clear();
    char chunk[4096];
    for (;;) {
      UINT n = _lread(file, chunk, sizeof chunk);
      if (n == static_cast<UINT>(HFILE_ERROR)) {
        Failed();
        _lclose(file);
        return false;
      }
      if (n == 0) break;
      bytes->append(chunk, n);
    }
    _lclose(file);
    return true;
  }

  int64_t Write(const std::string& name, const uint8_t* bytes, size_t size) override {
    lastError_ = 0;
    HFILE file = _lcreat(name.c_str(), 0);
    if (file == HFILE_ERROR) {
      Failed();
      return -1;
    }
    UINT n = _lwrite(file, bytes, static_cast<UINT>(size));
    // A failed write reports 0 bytes, not -1, because the file exists by then. LastError tells
    // this case from a short write, which leaves it at 0.
    if (n == static_cast<UINT>(HFILE_ERROR)) {
      Failed();
      n = 0;
    }
    _lclose(file);
    return static_cast<int64_t>(n);
  }

  void Remove(const std::string& name) override { std::remove(plat::ResolvePath(name.c_str()).c_str()); }

  int LastError() const override { return lastError_; }

 private:
  // Keeps the error number of the call that just failed, before any other
  // call can change it.
  bool Failed() {
    lastError_ = errno;
    return false;
  }

  int lastError_ = 0;
};

}  // namespace

// The token is a view into bytes_ and lives no longer than this fmText, so a name has to be copied
// out as fmReadName_ does.
bool fmText::NextToken(std::string_view* token) {
  while (pos_ < bytes_.size() && IsSpace(bytes_[pos_])) ++pos_;
  if (pos_ >= bytes_.size()) return false;
  const size_t start = pos_;
  while (pos_ < bytes_.size() && !IsSpace(bytes_[pos_])) ++pos_;
  *token = std::string_view(bytes_).substr(start, pos_ - start);
  return true;
}

bool fmText::SkipPast(char c) {
  const size_t at = bytes_.find(c, pos_);
  if (at == std::string::npos) {
    pos_ = bytes_.size();
    return false;
  }
  pos_ = at + 1;
  return true;
}

bool fmParseNumber_(std::string_view token, float* value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  float v = 0.0f;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), v);
  // from_chars stops at the first character that does not fit, so the test of the end refuses
  // "12ft". It accepts "inf" and "nan", which isfinite keeps out. The caller's value is written
  // only on success.
  if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool fmReadNumber_(fmText& text, float* value) {
  std::string_view token;
  return NextUncommented(text, &token) && fmParseNumber_(token, value);
}

bool fmReadNumbers_(fmText& text, float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!fmReadNumber_(text, &values[i])) return false;
  return true;
}

bool fmReadName_(fmText& text, char* buffer, size_t size) {
  std::string_view token;
  if (!NextUncommented(text, &token) || token.size() + 1 > size) return false;
  std::memcpy(buffer, token.data(), token.size());
  buffer[token.size()] = 0;
  return true;
}

bool fmReadValue_(fmText& text, float* value) {
  std::string_view token;
  return text.NextToken(&token) && fmParseNumber_(token, value);
}

fmFileSource& fmPlatformFiles_() {
  static PlatformFiles files;
  return files;
}
