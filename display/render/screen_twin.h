#pragma once
// The one seam between the main screen and the big-screen window. Every drawing routine of the
// main screen, after its own work, hands the same operation to its twin while the twin is
// visible; the twin draws it with its own geometry. The main screen owns the state; the twin
// only draws.

#include <QString>
#include <cstdint>

namespace vaskoria {

class PersistenceImage;

class ScreenTwinPort {
  public:
    virtual ~ScreenTwinPort() = default;

    virtual bool visible() const = 0;

    virtual void clearScreen() = 0;  // its own clear and graticule
    virtual void poisto() = 0;
    virtual void piirrot() = 0;
    virtual void tekstit_pois() = 0;
    // A read-out text at the main screen's position; the twin translates it.
    virtual void TulostaTekstix(const QString& text, int x, int y, uint32_t colour) = 0;
    // A piece of line `line` of the annotation whose first line stands at (x, top) on the main
    // screen; the lines are 13 pixels apart on both screens, and the first piece of a line is
    // set in by a few pixels on the twin. Transparent text leaves what lies between its
    // letters; otherwise it stands on the background colour.
    virtual void noteText(const QString& text, int x, int top, int line, uint32_t colour,
                          bool first, bool transparent) = 0;
    virtual void viiva(uint32_t pen) = 0;    // trigger point, with the main screen's pen colour
    virtual void t_viiva(uint32_t pen) = 0;  // trigger level, with the main screen's pen colour
    virtual void y_viivat() = 0;
    virtual void y1_viiva() = 0;
    virtual void y2_viiva() = 0;
    // The markers and their read-outs, at the twin's own marker positions.
    virtual void kursorit() = 0;
    virtual void fft_kursorit() = 0;
    virtual void fft_viiva_on() = 0;
    virtual void fft_viiva_off() = 0;
    virtual void kursoriaika() = 0;
    virtual void kursorivoltit() = 0;
    virtual void kursoridb() = 0;
    virtual void kursoritaajuus() = 0;
    // The spectrum axis changed between linear and logarithmic: the frequency marker's
    // position follows (LinKursLog, LogKursLin).
    virtual void markerToAxis(bool logarithmic) = 0;
    // Persistence restarted: the twin clears its own counts and rings and draws its legend
    // from the shared palettes.
    virtual void persistenceRestarted(const PersistenceImage& shared) = 0;
};

}  // namespace vaskoria
