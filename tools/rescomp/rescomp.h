// The resource compiler: reads a resource description and writes the C++
// source of the resource directory that the platform layer's resources module
// finds in the library it is compiled into (platform/resource_data.h).
//
// A description is a text of lines; '#' outside a quoted text starts a comment
// that runs to the end of the line. The directives:
//
//   language <n>                      resources and strings that follow belong to
//                                     language n (0 = neutral, the default; 7
//                                     German, 9 English, 12 French; 0x.. hex)
//   resource <type> <name> <item>...  one resource made of the items in order
//   string <id> "<text>"              entry id (0-65535) of the string table of
//                                     the current language
//
// A type written as a number (1-65535) or a name written as a number (0-65535)
// is a numeric id; a word or a
// quoted text is a name (looked up without regard to case). Items:
//
//   file "<path>"     the bytes of a file, the path relative to the description
//   text "<chars>"    the characters followed by a terminating zero byte
//   data "<chars>"    the characters alone
//   ansi "<chars>"    the characters in Windows-1252, one byte each, followed
//                     by a terminating zero byte (a character the code page
//                     lacks is an error)
//   u8 <n>, u16 <n>, u32 <n>   a little-endian number (0x.. hex)
//
// Quoted texts are UTF-8 and know the escapes \\ \" \n \r \t \0 and \xHH (one
// byte). String-table texts become UTF-16 and are gathered into the standard
// string blocks (type 6, named by block id / 16 + 1, 16 entries of a 16-bit
// length and the units). A resource given twice for one language is an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct Key {
  bool isId = false;
  uint32_t id = 0;
  std::string name;
};

struct Resource {
  Key type;
  Key name;
  uint32_t language = 0;
  std::vector<uint8_t> data;
  // The file the resource is made of when it is one file item alone: large
  // ones are then embedded by the assembler straight from the file.
  std::string sourceFile;
};

struct Description {
  std::vector<Resource> resources;   // sorted by type, name and language
  std::vector<std::string> files;    // files the items read
};

// Parses a description; baseDir is the folder that file items are relative to.
// On failure returns false with "line N: reason" in error.
bool Parse(const std::string& text, const std::string& baseDir, Description* out, std::string* error);

// The C++ source that defines the resource directory. A resource of at least
// kEmbedFromFile bytes made of one file alone is embedded with the
// assembler's .incbin rather than written out as a list of bytes, so that
// large pictures compile at once.
constexpr size_t kEmbedFromFile = 4096;
std::string EmitSource(const Description& description, const std::string& sourceName);

}  // namespace rescomp
