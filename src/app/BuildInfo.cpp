/*
 * Hands out the version text that the LETTERPATH_VERSION macro holds.
 */
#include "app/BuildInfo.h"

namespace lp {

const char* BuildVersion() {
    return LETTERPATH_VERSION;
}

}  // namespace lp
