/*
 * Keeps references to the link, pump and profile, which must outlive the engine, and opens
 * settings on request.
 */
#include "engine/core/scope_engine.h"

namespace vaskoria {

ScopeEngine::ScopeEngine(FtdiLink& link, EventPump& pump, const ModelProfile& profile)
    : profile_(profile), link_(link), pump_(pump) {}

ScopeEngine::~ScopeEngine() = default;

void ScopeEngine::openSettings(const std::filesystem::path& file) {
    settings_ = std::make_unique<IniFile>(file);
}

}  // namespace vaskoria
