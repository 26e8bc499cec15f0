#pragma once
// "Color" of the recorder/logger: one button per colour of the screen ("Ch1", "Ch2", "Ch 3",
// "Ch 4", "Dark Grid", "Bright Grid", "Time Marker", "Background"), each opening the colour
// picker on its colour; a preview of the picks; "OK", "Cancel" and "Default Colors". The
// dialog edits a copy: what becomes of it is the caller's, by the choice it was closed with.

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>
#include <optional>

#include "logger/core/logger_core.h"

class QLabel;
class QPushButton;

namespace vaskoria::logger {

class LoggerColourDialog final : public QDialog {
  public:
    explicit LoggerColourDialog(QWidget* parent = nullptr);

    // Starts an edit of `colors`; the choice is Cancelled until a button says otherwise.
    void begin(const LoggerColors& colors);
    const LoggerColors& edited() const { return edited_; }
    ColorChoice choice() const { return choice_; }

    // The colour picker: the picked colour (0x00BBGGRR), or nothing when cancelled.
    using Picker = std::function<std::optional<uint32_t>(uint32_t current)>;
    void setPicker(Picker picker) { picker_ = std::move(picker); }

    static constexpr int kButtons = 8;
    QPushButton* colourButton(int i) const { return buttons_[std::size_t(i)]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* defaultsButton() const { return defaults_; }
    const QImage& preview() const { return preview_; }

  private:
    uint32_t& colourOf(int button);
    void drawPreview();

    std::array<QPushButton*, kButtons> buttons_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* defaults_ = nullptr;
    QLabel* previewLabel_ = nullptr;
    QImage preview_;
    LoggerColors edited_;
    ColorChoice choice_ = ColorChoice::Cancelled;
    Picker picker_;
};

}  // namespace vaskoria::logger
