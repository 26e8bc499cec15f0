/*
 * Gives the notice the same caption as the About box.
 */
#include "engine/ui/tbtnbottomdlg3.h"

namespace vaskoria {

TBtnBottomDlg3::TBtnBottomDlg3(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope"));
}

}  // namespace vaskoria
