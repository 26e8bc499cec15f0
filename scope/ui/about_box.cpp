/*
 * Builds the whole About box in its constructor from the model's captions and centres it each time
 * it is shown; OK accepts the dialog.
 */
#include "scope/ui/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "scope/ui/dialog_placement.h"

namespace vaskoria {

namespace {
QString qs(std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

TAboutBox::TAboutBox(const ModelProfile::Captions& captions, QWidget* parent) : QDialog(parent) {
    setWindowTitle(qs(captions.application));
    auto* layout = new QVBoxLayout(this);
    // The dialog keeps the layout's preferred size, so it fits captions of different lengths and
    // cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(panel);
    auto* icon = new QLabel(panel);
    // With no application icon set, the style's computer icon takes its place, so the icon label
    // is not left blank.
    const QIcon programIcon = QApplication::windowIcon().isNull()
                                  ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    for (const QString& text :
         {qs(captions.application), qs(captions.about), QStringLiteral("Version  4.07"),
          QStringLiteral("For Windows\u00AE XP/Vista/7/8/10")}) {
        auto* label = new QLabel(text, panel);
        // Plain text shows captions literally; QLabel's automatic detection could otherwise read
        // angle brackets in a caption as markup.
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    row->addLayout(texts);
    layout->addWidget(panel);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placed at show time rather than in the constructor, so every showing centres the box again.
    centreOnScreen(this);
}

}  // namespace vaskoria
