/*
 * Pairs the recorder model with a function that makes the sample source later, when it is given a
 * running ScopeCore.
 */
#include "variants/dq710/ui/dq710_recorder_build.h"

#include <cstdio>
#include <cstdlib>

#include "scope/core/scope_core.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_recorder_model.h"
#include "variants/dq710/core/dq710_recorder_source.h"

namespace vaskoria {

RecorderBuild dq710RecorderBuild() {
    RecorderBuild build;
    build.model = &dq710RecorderModel();
    build.samples = [](ScopeCore& core) -> std::unique_ptr<recorder::RecorderSampleSource> {
        // The function accepts any ScopeCore, so the back end's type is checked at run time. A
        // mismatch ends the program here, before the null pointer could be used.
        auto* family = dynamic_cast<Dq710BackEnd*>(&core.backEnd());
        if (family == nullptr) {
            std::fprintf(stderr, "The DQ710 recorder was given a program of another family.\n");
            std::abort();
        }
        return std::make_unique<Dq710RecorderSource>(family->device().control());
    };
    return build;
}

}  // namespace vaskoria
