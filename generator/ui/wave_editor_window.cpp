/*
 * Edits a wave library as plain text, draws it as a picture and writes either to disk. Opening a
 * file fills the text box and runs the preview, which hands the text to the library reader
 * together with the shared generator state and then draws that state's editor table. The
 * document's modified flag decides whether New, Open and closing must first ask about saving.
 * Dialogs, messages, folders and the help viewer are reached through callable members filled in by
 * the constructor. The generator state must be connected before the first preview or Open.
 */
#include "generator/ui/wave_editor_window.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "generator/core/wave_editor_files.h"
#include "generator/render/wave_preview.h"
#include "platform/core/folders.h"
#include "platform/core/program_start.h"

namespace vaskoria {

namespace {

constexpr int kWindowWidth = 345;
constexpr int kWindowHeight = 334;
// Both spellings of the extension are listed so that a case-sensitive match finds either. The ";;"
// separator is what getOpenFileName expects; saveDialog splits on it itself.
constexpr const char* kLibraryFilters = "Library File (*.lib *.LIB);;All Files (*)";
constexpr const char* kBitmapFilters = "Bitmap (*.bmp);;All files (*)";

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Needed beside the other two overloads: a std::string converts equally well to a string_view and
// to a path, so without an exact match the call would be ambiguous.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Goes through the file-name encoding rather than assuming UTF-8; pathOf is the reverse, so a name
// picked in a dialog leads back to the same file.
QString q(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::filesystem::path pathOf(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// A save dialog with a default extension and the overwrite question.
QString saveDialog(QWidget* parent, const char* title, const QString& start, const char* suffix,
                   const char* filters) {
    QFileDialog dialog(parent, QString::fromLatin1(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the typed name has no extension, so "sine" becomes "sine.lib" when
    // the suffix is "lib".
    dialog.setDefaultSuffix(QString::fromLatin1(suffix));
    dialog.setNameFilters(QString::fromLatin1(filters).split(QStringLiteral(";;")));
    // The start may be a folder or a proposed file. A folder only sets where the dialog opens;
    // anything else, including a file that does not exist yet, is split into its folder and a
    // preselected name.
    const QFileInfo info(start);
    if (info.isDir()) {
        dialog.setDirectory(start);
    } else {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // An empty string stands for a cancelled dialog, and the callers test for it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString titleOf(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Warning:
            return QStringLiteral("Warning");
        case QMessageBox::Critical:
            return QStringLiteral("Error");
        default:
            return QStringLiteral("Information");
    }
}

}  // namespace

// The controls come before the menu because the Edit actions take Memo1 as their receiver. The
// blank state comes last, since it writes to the controls.
TWave_editor1::TWave_editor1(QWidget* parent) : QMainWindow(parent) {
    resize(kWindowWidth, kWindowHeight);
    buildControls();
    buildMenu();

    chooseOpenFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start,
                                            QString::fromLatin1(kLibraryFilters));
    };
    chooseSaveFile = [this](const QString& start) {
        return saveDialog(this, "Save As", start, "lib", kLibraryFilters);
    };
    chooseBitmapFile = [this](const QString& start) {
        return saveDialog(this, "Save As Bitmap", start, "bmp", kBitmapFilters);
    };
    askSaveChanges = [this] {
        return QMessageBox::information(
            this, QStringLiteral("Information"), q(kSaveChangesQuestion),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    };
    message = [this](QMessageBox::Icon icon, const QString& text) {
        QMessageBox box(icon, titleOf(icon), text, QMessageBox::Ok, this);
        box.exec();
    };
    // The namespace qualifier selects the free function; the bare name would mean the member being
    // assigned. The same holds for programDir below.
    libraryFolders = [] { return vaskoria::libraryFolders(); };
    dataFolder = [] { return settingsDir() / "data"; };
    programDir = [] { return vaskoria::programDir(); };
    openHelp = [this](const std::filesystem::path& file) {
        // The desktop's viewer by absolute path, the file by path: no shell.
        const StartResult started = startProgram("/usr/bin/xdg-open", {file.string()});
        // Reports only that the viewer could not be started, not what the viewer does with the
        // file afterwards.
        if (!started.started) message(QMessageBox::Warning, q(started.error));
    };

    // FormCreate.
    curve_0();
}

// Keeps a plain pointer, so the state must outlive its use by this window.
void TWave_editor1::setGenerator(GeneratorState* state) {
    state_ = state;
}

// Ends the program when no state is connected, so every path to the preview needs setGenerator
// first. closeEvent tests the pointer itself and works without one.
GeneratorState& TWave_editor1::generator() const {
    if (!state_) qFatal("Wave editor: the generator's state is not connected");
    return *state_;
}

void TWave_editor1::buildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 133, 249);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* frame = new QFrame(client);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The extra 4 pixels leave a 2-pixel border on each side of the picture, which sits at (2, 2)
    // inside the frame.
    frame->setGeometry(160, 8, kEditorPreviewWidth + 4, kEditorPreviewHeight + 4);
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, kEditorPreviewWidth, kEditorPreviewHeight);

    const auto scaleLabel = [client](const char* text, int y) {
        auto* label = new QLabel(QString::fromLatin1(text), client);
        label->setGeometry(143, y, 16, 14);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    // The picture starts at y = 10 (frame 8 plus border 2), zero lies at half its height and full
    // scale 3/8 of the height away. The 7 is half the label's height and centres it on the level.
    // For a height of 120 the labels would go to 18, 63 and 108.
    scaleLabel("+1", 10 + kEditorPreviewHeight / 2 - kEditorPreviewHeight * 3 / 8 - 7);
    scaleLabel("0", 10 + kEditorPreviewHeight / 2 - 7);
    scaleLabel("-1", 10 + kEditorPreviewHeight / 2 + kEditorPreviewHeight * 3 / 8 - 7);

    Label4 = new QLabel(QStringLiteral("Two cycles of the wave "), client);
    Label4->setGeometry(160, 144, kEditorPreviewWidth + 4, 16);
    Label4->setAlignment(Qt::AlignCenter);
    // Stays hidden until a wave has been drawn, as a blank picture shows no cycles.
    Label4->hide();
    Label5 = new QLabel(QStringLiteral("Data points max. 8192"), client);
    Label5->setGeometry(8, 262, 150, 16);

    const auto button = [client](const char* name, const char* caption, int row) {
        auto* b = new QPushButton(QString::fromLatin1(caption), client);
        b->setObjectName(QString::fromLatin1(name));
        // Rows are 26 pixels apart and buttons 24 high, leaving a gap of 2; row 4 starts at 166 +
        // 104 = 270.
        b->setGeometry(196, 166 + row * 26, 92, 24);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", "Open...", 0);
    SpeedButton4 = button("SpeedButton4", "Preview", 1);
    SpeedButton2 = button("SpeedButton2", "Save", 2);
    SpeedButton3 = button("SpeedButton3", "Save As...", 3);
    SpeedButton5 = button("SpeedButton5", "Close", 4);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    // The lambda drops the handler's result, which matters only to callers that must know whether
    // the text was written.
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // Goes through closeEvent, so this button and Exit both ask about unsaved text.
    connect(SpeedButton5, &QPushButton::clicked, this, &QWidget::close);
}

void TWave_editor1::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    New1 = file->addAction(QStringLiteral("&New"), this, [this] { New1Click(); });
    Open1 = file->addAction(QStringLiteral("&Open"), this, [this] { SpeedButton1Click(); });
    Save1 = file->addAction(QStringLiteral("&Save"), this, [this] { SpeedButton2Click(); });
    SaveAs1 = file->addAction(QStringLiteral("Save &As..."), this, [this] { SpeedButton3Click(); });
    SaveAsBitmap1 = file->addAction(QStringLiteral("Save As Bitmap..."), this,
                                    [this] { SaveAsBitmap1Click(); });
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Undo1 = Edit1->addAction(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), Memo1,
                             &QPlainTextEdit::undo);
    Edit1->addSeparator();
    Cut1 = Edit1->addAction(QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), Memo1,
                            &QPlainTextEdit::cut);
    Copy1 = Edit1->addAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), Memo1,
                             &QPlainTextEdit::copy);
    // Unlike the neighbouring actions, this one does not go straight to Memo1: the handler checks
    // the clipboard for text first.
    Paste1 = Edit1->addAction(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                              [this] { Paste1Click(); });
    SelectAll1 = Edit1->addAction(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                                  Memo1, &QPlainTextEdit::selectAll);
    // Brings Undo and Paste up to date just before the menu is seen.
    connect(Edit1, &QMenu::aboutToShow, this, [this] { Edit1Click(); });

    Help1 = menuBar()->addAction(QStringLiteral("&Help"), this, [this] { Help1Click(); });
}

// Makes the folder on each request, so the file dialogs have a place to start even on first use.
std::filesystem::path TWave_editor1::userLibraryFolder() const {
    const std::filesystem::path folder = libraryFolders().user;
    makeFolders(folder);
    return folder;
}

void TWave_editor1::showPicture() {
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

// Returns to an unnamed, unmodified, blank document. The empty file name makes the next Save ask
// for one. The generator's table is left as it is; only the picture is blanked.
void TWave_editor1::curve_0() {
    Memo1->clear();
    Memo1->document()->setModified(false);
    fileName_.clear();
    setWindowTitle(q(kEditorCaption));
    picture_ = editorPreviewBlank();
    showPicture();
    Label4->hide();
}

// Draws whatever the editor table holds now, so the text must have been read into the state
// beforehand.
void TWave_editor1::curve_1() {
    picture_ = editorPreview(generator().buffers.GenEditorTable);
    showPicture();
}

void TWave_editor1::SpeedButton4Click() {
    GeneratorState& state = generator();
    // This array must stay alive during the call below, because the string_view only points into
    // it.
    const QByteArray text = Memo1->toPlainText().toLatin1();
    const LibraryReading reading =
        previewLibraryText(std::string_view(text.constData(), size_t(text.size())), state);
    // A refused text returns before drawing, so the previous picture stays on show.
    if (reading.refusal != LibraryRefusal::None) {
        message(QMessageBox::Warning, q(libraryRefusalMessage(reading.refusal)));
        return;
    }
    curve_1();
    Label4->show();
    // A number error does not stop the preview: the picture is drawn first, then the warning
    // appears.
    if (reading.numberError) message(QMessageBox::Warning, q(kLibraryNumberErrorMessage));
}

void TWave_editor1::SpeedButton1Click() {
    // Unsaved text is settled before the file dialog opens; a Cancel here ends the whole
    // operation.
    if (!settleUnsavedText()) return;
    const QString name = chooseOpenFile(q(userLibraryFolder()));
    if (name.isEmpty()) return;
    const std::filesystem::path file = pathOf(name);
    // The whole file is read and checked before the text changes.
    const LibraryTextLoad load = readLibraryText(file);
    if (!load.text) {
        message(QMessageBox::Critical, q(load.error));
        return;
    }
    // Latin-1 turns each byte into exactly one character and writeText converts back the same way,
    // so no byte is lost to a decoding error.
    Memo1->setPlainText(QString::fromLatin1(load.text->data(), qsizetype(load.text->size())));
    // Loading is not an edit: only changes made from here on raise the save question.
    Memo1->document()->setModified(false);
    SpeedButton4Click();
    fileName_ = file;
    setWindowTitle(q(editorCaption(fileName_)));
    Label4->show();
}

// The name, caption and modified flag change only after the write succeeds. After a failure the
// text still counts as unsaved and keeps its former name.
bool TWave_editor1::writeText(const std::filesystem::path& file) {
    const QByteArray text = Memo1->toPlainText().toLatin1();
    const std::string error = replaceFileContents(
        file, libraryFileBytes(std::string_view(text.constData(), size_t(text.size()))));
    if (!error.empty()) {
        message(QMessageBox::Critical, q(error));
        return false;
    }
    fileName_ = file;
    setWindowTitle(q(editorCaption(fileName_)));
    Memo1->document()->setModified(false);
    return true;
}

// Returns true only when the text was written; a document without a name takes the Save As path.
bool TWave_editor1::SpeedButton2Click() {
    if (fileName_.empty()) return SpeedButton3Click();
    return writeText(fileName_);
}

bool TWave_editor1::SpeedButton3Click() {
    const std::filesystem::path folder = userLibraryFolder();
    // Proposes the current name but always in the user's library folder, even if the file was
    // opened elsewhere: "/tmp/sine.lib" is offered as "sine.lib" in that folder.
    const QString start = q(fileName_.empty() ? folder : folder / fileName_.filename());
    const QString name = chooseSaveFile(start);
    if (name.isEmpty()) return false;
    return writeText(pathOf(name));
}

// Saves the picture last drawn, so edits made since the last preview are not in it. The text's
// file name and modified flag are not touched.
void TWave_editor1::SaveAsBitmap1Click() {
    const std::filesystem::path folder = dataFolder();
    makeFolders(folder);
    const QString name = chooseBitmapFile(q(folder));
    if (name.isEmpty()) return;
    // The bitmap is encoded in memory first, so the file is replaced in one call with the complete
    // bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture_.save(&buffer, "BMP");
    const std::string error = replaceFileContents(
        pathOf(name), std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!error.empty()) message(QMessageBox::Critical, q(error));
}

// True means the caller may replace or drop the text. An unmodified document passes without a
// question.
bool TWave_editor1::settleUnsavedText() {
    if (!Memo1->document()->isModified()) return true;
    switch (askSaveChanges()) {
        case QMessageBox::Yes:
            // Only a text that was written lets the caller go on: a cancelled dialog or a
            // failed save keeps it.
            return SpeedButton3Click();
        case QMessageBox::No:
            Memo1->document()->setModified(false);
            return true;
        // Cancel, or any other answer, stops the caller and leaves the text and its modified flag
        // alone.
        default:
            return false;
    }
}

void TWave_editor1::New1Click() {
    if (settleUnsavedText()) curve_0();
}

void TWave_editor1::Edit1Click() {
    Undo1->setEnabled(Memo1->document()->isUndoAvailable());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    Paste1->setEnabled(data && data->hasText());
}

// Checks the clipboard again, because the shortcut can arrive without the menu having been opened
// and its contents may have changed since.
void TWave_editor1::Paste1Click() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->hasText()) Memo1->paste();
}

// Both values can be set at any time: the help name is read when Help is clicked, and the note
// replaces the text set at construction.
void TWave_editor1::setGeneratorModel(const std::string& helpFile, const std::string& pointsNote) {
    helpFile_ = helpFile;
    Label5->setText(QString::fromStdString(pointsNote));
}

void TWave_editor1::Help1Click() {
    const std::filesystem::path file = programDir() / "Info" / helpFile_;
    std::error_code ec;
    // With the error code this overload does not throw; an unreadable path counts as a missing
    // file and gives the same message.
    if (!std::filesystem::is_regular_file(file, ec)) {
        message(QMessageBox::Warning,
                QStringLiteral("The help file %1 is not there.").arg(q(file)));
        return;
    }
    openHelp(file);
}

void TWave_editor1::closeEvent(QCloseEvent* event) {
    // FormCloseQuery. The generator panel reads the answer when it closes: an editor that keeps
    // unsaved text (Cancel, a cancelled or failed save) keeps the panel open too.
    const bool mayClose = settleUnsavedText();
    // Without a connected state there is no panel to tell, and the window still closes or stays by
    // the same answer.
    if (state_) state_->link.WaveEditorClosed = mayClose ? 1 : 0;
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

}  // namespace vaskoria
