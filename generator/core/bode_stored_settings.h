#pragma once
// The circuit analyser's share of the generator's settings file "FGen7700.ini": the seven plot
// colours, the five trace colours and the "Phase Plot" choice. The panel reads and writes the
// file; these hand the values over in both directions. The colours arrive bounded to 24 bits.

#include "generator/core/bode_dialogs.h"
#include "generator/core/bode_settings.h"
#include "generator/core/generator_settings.h"

namespace vaskoria::bode {

// The values read from the file become the analyser's; the marker pens follow the colours.
void takeStoredSettings(BodeSettings& s, MarkerPens& pens, const GeneratorFileValues& values);

// The analyser's values go into what the file's close pass writes.
void giveStoredSettings(const BodeSettings& s, GeneratorFileValues& values);

}  // namespace vaskoria::bode
