// Where the program takes its pictures, sounds and font from when --assets
// is not given. An installed program finds them through its own location
// (PREFIX/bin/tindrakel beside PREFIX/share/tindrakel), so an installed tree
// keeps working wherever it is moved; a developer build falls back to the
// assets its build generated.
#pragma once
#include <string>

namespace host {

// The first of these that is a folder: executableDir joined with
// fromExecutable, then buildAssetsDir (skipped when empty). When neither is,
// the installed place, so that the complaint names where they belong.
std::string findAssetsDir(const std::string& executableDir, const std::string& fromExecutable,
                          const std::string& buildAssetsDir);

// The folder that holds the running program (through SDL, which follows
// /proc/self/exe on Linux); empty when the system does not say.
std::string executableDir();

// findAssetsDir for this program, with the places its build was configured with.
std::string defaultAssetsDir();

}  // namespace host
