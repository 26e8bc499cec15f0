/*
 * Sets a caption that the About box carries as well.
 */
#include "engine/ui/tbtnbottomdlg.h"

namespace vaskoria {

TBtnBottomDlg::TBtnBottomDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope"));
}

}  // namespace vaskoria
