// Reading the description's text files: whitespace-separated tokens, the
// comment-aware number and name readers, and the file access the loader goes
// through (the platform's file layer in the game, memory in the fuzz target).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text file held in memory with a read position. Tokens are runs of
// characters other than white space (carriage returns count as white space).
class fmText {
 public:
  explicit fmText(std::string bytes) : bytes_(std::move(bytes)) {}

  // The next token; false at the end of the text.
  bool NextToken(std::string_view* token);
  // Skips single characters up to and including the next `c`; false when the
  // text ends first.
  bool SkipPast(char c);

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// Reads tokens until one that opens no comment and converts it. A token that
// contains "(" opens a comment: it ends with that token when the token also
// contains ")", otherwise after the next ")". False at the end of the text, in
// an unclosed comment, or when the token is not a finite number.
bool fmReadNumber_(fmText& text, float* value);
// Reads `count` numbers that way into consecutive floats.
bool fmReadNumbers_(fmText& text, float* values, int count);
// The same for a name token, stored with its terminating zero. False also when
// the name does not fit the buffer.
bool fmReadName_(fmText& text, char* buffer, size_t size);
// A table value: the next token as a number, without comment handling.
bool fmReadValue_(fmText& text, float* value);
// Converts a whole token; false unless it is a finite number.
bool fmParseNumber_(std::string_view token, float* value);

// Where the loader's files come from and where the cache goes.
class fmFileSource {
 public:
  virtual ~fmFileSource() = default;
  // The whole file; false when it cannot be opened.
  virtual bool Read(const std::string& name, std::string* bytes) = 0;
  // Creates or truncates the file and writes the bytes: the number written, or
  // -1 when the file cannot be created.
  virtual int64_t Write(const std::string& name, const uint8_t* bytes, size_t size) = 0;
  virtual void Remove(const std::string& name) = 0;
  // The system's error number of the call that made the last Read or Write
  // fail, 0 when it did not fail (a file read whole or written short failed
  // no call).
  virtual int LastError() const { return 0; }
};

// The files of the game, through the platform's file layer (Windows-style
// names, looked up without regard to letter case).
fmFileSource& fmPlatformFiles_();
