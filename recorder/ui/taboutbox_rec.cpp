/*
 * Constructs the dialog by setting its title; a non-null parent deletes it.
 */
#include "recorder/ui/taboutbox_rec.h"

namespace vaskoria {

TAboutBox_rec::TAboutBox_rec(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Transient Recorder"));
}

}  // namespace vaskoria
