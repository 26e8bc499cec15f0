/*
 * Builds the generator's modal About box: an icon beside a column of text lines, and an OK button
 * that accepts. The model line put in by the constructor is only a default; setModelLines grows or
 * shrinks the list of labels to the number of lines given and then writes the texts.
 */
#include "generator/ui/generator_about_box.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vaskoria {

TAboutBox_fgen::TAboutBox_fgen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Function generator"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(panel);
    auto* icon = new QLabel(panel);
    // Without an application icon the style's computer icon stands in, so the place beside the
    // texts is not left blank.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32)
                        : QApplication::windowIcon().pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts_ = texts;
    auto* title = new QLabel(QStringLiteral("Function Generator"), panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    texts->addWidget(new QLabel(QStringLiteral("Software for Orvanta PC"), panel));
    modelLines_.push_back(new QLabel(QStringLiteral("Function generator DGU7700"), panel));
    texts->addWidget(modelLines_.back());
    for (const char* line : {"Version  4.07", "For Windows\u00ae XP/Vista/7/8/10"})
        texts->addWidget(new QLabel(QString::fromUtf8(line), panel));
    row->addLayout(texts);
    layout->addWidget(panel);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
}

// Existing labels are reused. The panel is found through the first of them, so at least one must
// be present when this is called.
void TAboutBox_fgen::setModelLines(std::span<const char* const> lines) {
    QWidget* panel = modelLines_.front()->parentWidget();
    while (modelLines_.size() > lines.size()) {
        // Deleting the label also takes it out of the layout.
        delete modelLines_.back();
        modelLines_.pop_back();
    }
    while (modelLines_.size() < lines.size()) {
        modelLines_.push_back(new QLabel(panel));
        texts_->insertWidget(static_cast<int>(modelLines_.size()), modelLines_.back());
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        modelLines_[i]->setText(QString::fromLatin1(lines[i]));
}

}  // namespace vaskoria
