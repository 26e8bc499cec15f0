/*
 * Derives this build's profile from the shared DQ730 one by changing four fields of a copy.
 */
#include "variants/dq730/core/dq730_lpt_profile.h"

#include "variants/dq730/core/dq730_profile.h"

namespace vaskoria {

namespace {

ModelProfile makeProfile() {
    ModelProfile p = dq730Profile();
    p.instanceLockFile = "DQ730.lock";
    p.generatorPortPanels = true;
    p.generatorLink = false;
    p.generatorFirstConnection = false;
    return p;
}

}  // namespace

const ModelProfile& dq730LptProfile() {
    // Copied on the first call; later calls return the same object.
    static const ModelProfile profile = makeProfile();
    return profile;
}

}  // namespace vaskoria
