#pragma once
// The oscilloscope's model state: one object per program, made of plain structs whose member
// initialisers are the documented defaults. The program's context owns it and passes it by
// reference; a test builds a fresh one. Each subsystem keeps its part in its own struct and
// header; this file only gathers them.

namespace vaskoria {

struct ScopeState {
};

}  // namespace vaskoria
