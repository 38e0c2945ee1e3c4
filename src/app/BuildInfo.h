#pragma once

namespace lp {

// The version string of this build, as the device layer and the cloud record report it.
const char* BuildVersion();

}  // namespace lp
