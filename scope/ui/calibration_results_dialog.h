#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "engine/core/model_profile.h"

class QPlainTextEdit;

namespace vaskoria {

// The calibration results dialog: the report of the last calibration, one line per result.
class TBtnBottomDlg_33 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_33(const ModelProfile::Captions& captions, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    // The report's lines replace the list.
    void setLines(const std::vector<std::string>& lines);
};

}  // namespace vaskoria
