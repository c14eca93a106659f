// Runtime file streams opened by engine modules. Engine code opens its stdio
// streams through OpenEngineFile so that the engine start-up can close every
// stream still held when a fresh mission is loaded; the standard streams are
// never among them.
#pragma once

#include <cstddef>
#include <cstdio>

namespace mv {

// std::fopen, remembering the stream; null when it cannot be opened.
std::FILE* OpenEngineFile(const char* name, const char* mode);
// std::fclose of a stream from OpenEngineFile; returns fclose's result.
int CloseEngineFile(std::FILE* file);
// Closes every stream opened through OpenEngineFile and not closed yet.
void CloseAllEngineFiles();
std::size_t OpenEngineFileCount();

}  // namespace mv
