// The Java class of the host activity: the game calls its static methods
// and exports its native methods. Its class path is a build setting.
#pragma once

namespace tindrakel {

// With slashes, as the Java native interface names classes.
const char* hostActivityClass();

}  // namespace tindrakel
