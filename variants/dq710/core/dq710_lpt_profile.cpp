#include "variants/dq710/core/dq710_lpt_profile.h"

#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria {

namespace {

ModelProfile makeProfile(Dq710Model model) {
    ModelProfile p = dq710ModelProfile(model);
    p.instanceLockFile = model == Dq710Model::M4460 ? "M4460.lock" : "DQ710.lock";
    p.generatorLink = false;
    p.generatorFirstConnection = false;
    // The DQ710 leaves the generator's code as its settings file gave it; the M4460 sets it.
    p.generatorButtonSetsHardware = model == Dq710Model::M4460;
    // Neither changes the current folder for the panel.
    p.generatorButtonSetsFolder = false;
    return p;
}

}  // namespace

const ModelProfile& dq710LptProfile(Dq710Model model) {
    static const ModelProfile dq710 = makeProfile(Dq710Model::Dq710);
    static const ModelProfile m4460 = makeProfile(Dq710Model::M4460);
    return model == Dq710Model::M4460 ? m4460 : dq710;
}

}  // namespace vaskoria
