/*
 * Assembles the recorder's model and a factory for its sample source, which looks up the DQ730
 * device only when it is called with a core.
 */
#include "variants/dq730/ui/dq730_recorder_build.h"

#include <cstdio>
#include <cstdlib>

#include "scope/core/scope_core.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_recorder.h"

namespace vaskoria {

RecorderBuild dq730RecorderBuild(ParallelPort& port) {
    RecorderBuild build;
    build.model = &dq730RecorderModel();
    build.samples = [&port](ScopeCore& core) -> std::unique_ptr<recorder::RecorderSampleSource> {
        // A core with another back end has no device to sample, so the program stops here instead
        // of using a null pointer.
        auto* family = dynamic_cast<Dq730ScopeBackEnd*>(&core.backEnd());
        if (family == nullptr) {
            std::fprintf(stderr, "The DQ730 recorder was given a program of another family.\n");
            std::abort();
        }
        return std::make_unique<Dq730RecorderSource>(family->device(), port);
    };
    return build;
}

}  // namespace vaskoria
