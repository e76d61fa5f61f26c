#pragma once
// Names and clean-up of the temporary files that output is written to.
#include <string>

#include "platform/host/FileSystem.h"

namespace platform {

// The name pattern of this process's temporary files (FileSystem's
// CreateTemporary). The length is fixed, whatever the target's name; the name
// carries the process's identity, so that a later run can tell a dead run's
// leftovers.
std::string TemporaryNamePattern();

// Removes, from a directory of this host, the temporary files of runs that
// are no longer alive; a live run's are never touched.
void RemoveStaleTemporaries(FileSystem& files, const std::string& directory);

}  // namespace platform
