// Parts of the program built as loadable modules (the driver's drawing, the
// network client): libraries that cost a start-up a lot to load and that many
// runs never use, so they are loaded by their first use instead.
#pragma once

#include <string>

namespace engine {

// The function `entryName` of the module file `fileName`, loaded from beside
// the running program (the build folder; test programs sit one or two folders
// further down) or, installed, from PREFIX/LIBDIR/spider beside PREFIX/bin.
// Null, with the reason, when no such file loads or it lacks the function,
// or when the first one found could be changed by another user (it and its
// folder must belong to this user or root and not be writable by anyone).
// All its symbols are bound at once, so a module that does not fit the
// program fails here rather than in the middle of its work. A loaded module
// stays loaded for the process.
void* LoadModuleEntry(const std::string& fileName, const char* entryName, std::string* error);

}  // namespace engine
