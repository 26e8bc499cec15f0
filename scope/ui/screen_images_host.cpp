/*
 * Moves pictures between the oscilloscope screen and image files, the clipboard and the printer,
 * and opens the help files. The file handlers build a request, get a path from the replaceable
 * `chooseFile` callback, where an empty answer means cancelled, and pass error texts to `message`.
 * A picture opened or pasted is drawn on the screen's canvas, and a stop is then requested so that
 * it stays visible. Printing hands callbacks to the preview windows, which fetch the picture
 * through them. `buildMenus` has to run before `Edit2Click`, which uses the Paste action created
 * there.
 */
#include "scope/ui/screen_images_host.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "display/render/scope_screen.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/model_profile.h"
#include "platform/print/printer.h"
#include "platform/ui/help_files.h"
#include "platform/ui/screen_images.h"
#include "recorder/ui/recorder_print_preview.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_ports.h"
#include "scope/ui/print_preview_window.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

namespace {

// Qt splits this text into separate filters at ";;" and takes the pattern from the last
// parentheses, so the first pair only belongs to the name shown. The first filter is the one the
// dialog starts with.
constexpr const char* kSaveFilter = "PNG (*.PNG) (*.png);;Bitmap file (*.bmp) (*.bmp)";
constexpr const char* kOpenFilter = "PNG (*.PNG) (*.png);;Bitmap (*.BMP) (*.bmp)";
constexpr const char* kBitmapFilter = "Bitmap file (*.bmp) (*.bmp)";
constexpr const char* kSaveName = "Image1";

QString q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

}  // namespace

// The folder and name are joined into one start path: "data" and "Image1" give "data/Image1", from
// which the dialog takes both its directory and the suggested name. Without a name the folder
// alone is passed.
std::unique_ptr<QFileDialog> imageFileDialog(QWidget* parent, const ImageDialogRequest& r) {
    const QString start =
        r.fileName.isEmpty() ? r.folder : r.folder + QLatin1Char('/') + r.fileName;
    // The dialog has a Qt parent and is also owned by the returned pointer. Destroying it through
    // the pointer first takes it off the parent's child list, so it is not deleted twice.
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), start, r.filter);
    dialog->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // Added by the dialog to a name typed without an extension, so with "png" the name "Image1"
    // comes back as "Image1.png".
    dialog->setDefaultSuffix(r.defaultSuffix);
    return dialog;
}

// Qt parentage ties the host's lifetime to the window. The core, windows and screen are held as
// references and not owned, so they must outlive the host's use of them.
ScreenImagesHost::ScreenImagesHost(ScopeCore& core, ScopeWindows& windows, ScopeScreen& screen,
                                   QWidget* window, std::function<bool()> bigScreenVisible)
    : QObject(window),
      core_(core),
      windows_(windows),
      screen_(screen),
      window_(window),
      bigScreenVisible_(std::move(bigScreenVisible)),
      printer_(std::make_shared<PrinterSetup>()) {
    // `value(0)` gives an empty text for an empty list, so a cancelled dialog and one without a
    // selection look the same to `ask`.
    chooseFile = [this](const ImageDialogRequest& r) {
        const auto dialog = imageFileDialog(window_, r);
        return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    };
    message = [this](const QString& text) {
        QMessageBox::warning(window_, QApplication::applicationDisplayName(), text);
    };
    openDocument = desktopOpener();
    setupPrinter = [this](QWidget* parent) { return printer_->showSetupDialog(parent); };
}

ScreenImagesHost::~ScreenImagesHost() = default;

void ScreenImagesHost::buildMenus(QMenuBar* bar, QMenu* file, QMenu* beforeMenu, QMenu* help,
                                  QAction* fileInsertPoint) {
    // Both actions are inserted before the same point, so Open, inserted first, ends up above
    // Save. The remaining File items are appended at the end of the menu.
    Open1 = new QAction(QStringLiteral("&Open Image..."), file);
    Save1 = new QAction(QStringLiteral("&Save Image..."), file);
    file->insertAction(fileInsertPoint, Open1);
    file->insertAction(fileInsertPoint, Save1);
    file->addSeparator();
    Print1 = file->addAction(QStringLiteral("&Print..."));
    PrintSetup1 = file->addAction(QStringLiteral("P&rint Setup..."));
    file->addSeparator();
    Exita = file->addAction(QStringLiteral("E&xit"));

    Edit2 = new QMenu(QStringLiteral("&Edit"), bar);
    bar->insertMenu(beforeMenu->menuAction(), Edit2);
    Copy1 = Edit2->addAction(QStringLiteral("&Copy"));
    Copy1->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    Paste1 = Edit2->addAction(QStringLiteral("&Paste"));
    Paste1->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));

    // An empty Help menu gives a null action here, and `insertAction` then appends, so the two
    // items keep their order in either case.
    QAction* first = help->actions().value(0);
    Help2 = new QAction(QStringLiteral("&Contents"), help);
    InstallingNT4driver1 =
        new QAction(QStringLiteral("&Installing LPT Port Driver for Function Generator"), help);
    help->insertAction(first, Help2);
    help->insertAction(first, InstallingNT4driver1);

    connect(Open1, &QAction::triggered, this, &ScreenImagesHost::OpenClick);
    connect(Save1, &QAction::triggered, this, &ScreenImagesHost::SaveClick);
    connect(Print1, &QAction::triggered, this, &ScreenImagesHost::Print1Click);
    connect(PrintSetup1, &QAction::triggered, this, &ScreenImagesHost::PrintSetup1Click);
    // Closing the window, instead of quitting the application, lets its close event run and
    // possibly refuse.
    connect(Exita, &QAction::triggered, window_, [this] { window_->close(); });
    connect(Copy1, &QAction::triggered, this, &ScreenImagesHost::Copy1Click);
    connect(Paste1, &QAction::triggered, this, &ScreenImagesHost::Paste1Click);
    connect(Edit2, &QMenu::aboutToShow, this, &ScreenImagesHost::Edit2Click);
    // A build without a help file offers no item for it.
    const ModelProfile::Files& files = core_.profile().files;
    Help2->setVisible(!files.scopeHelp.empty());
    InstallingNT4driver1->setVisible(!files.driverHelp.empty());
    connect(Help2, &QAction::triggered, this, &ScreenImagesHost::Help2Click);
    connect(InstallingNT4driver1, &QAction::triggered, this,
            &ScreenImagesHost::InstallingNT4driver1Click);
}

// Also returns an empty path when no chooser is set, so callers need just one test before they
// give up without a change.
std::filesystem::path ScreenImagesHost::ask(const ImageDialogRequest& request) {
    const QString chosen = chooseFile ? chooseFile(request) : QString();
    return chosen.isEmpty() ? std::filesystem::path() : std::filesystem::path(chosen.toStdString());
}

// A picture put on the screen stays there: acquisition stops and the next redraw starts from
// a clear screen.
void ScreenImagesHost::stopAndMarkDirty() {
    auto& state = core_.state();
    state.display.ScreenDirty = 1;
    state.panel.requestStop();
}

// The braces fill ImageDialogRequest by position, and four of its members are texts, so a changed
// member order would still compile. Saving in a PNG build with no folder set gives the PNG and
// bitmap filters, "png", the user data folder and "Image1"; opening leaves the name empty.
ImageDialogRequest ScreenImagesHost::request(bool save) const {
    const bool bitmaps = files_.bitmapsOnly;
    return {save,
            QString::fromLatin1(bitmaps ? kBitmapFilter
                                : save  ? kSaveFilter
                                        : kOpenFilter),
            bitmaps ? QStringLiteral("bmp") : QStringLiteral("png"),
            q(files_.folder.empty() ? core_.state().folders.UserDataFolder : files_.folder),
            save ? QString::fromLatin1(kSaveName) : QString()};
}

// A build that keeps its pictures as bitmaps writes a bitmap under whatever name was chosen
// (".bmp" added to a name without an extension).
QString ScreenImagesHost::write(const QImage& image, const std::filesystem::path& chosen) const {
    if (!files_.bitmapsOnly) return writeImageFile(image, withImageExtension(chosen));
    auto file = chosen;
    // "shot" becomes "shot.bmp", while "shot.png" keeps its name although bitmap data goes into
    // it.
    if (!file.has_extension()) file += ".bmp";
    return writeImageFile(image, file, ImageFileKind::Bitmap);
}

void ScreenImagesHost::saveOf(const QImage& image) {
    const auto chosen = ask(request(true));
    if (chosen.empty()) return;
    const QString error = write(image, chosen);
    if (!error.isEmpty()) message(error);
}

// The file is read completely before the canvas is touched, so a failed read leaves the old
// picture in place. Refreshing the display and stopping the acquisition are left to the caller.
bool ScreenImagesHost::openOnto(RasterCanvas& canvas) {
    const auto chosen = ask(request(false));
    if (chosen.empty()) return false;
    const ImageRead read = readImageFile(chosen);
    if (!read.image) {
        message(read.error);
        return false;
    }
    canvas.drawImage(*read.image);
    return true;
}

void ScreenImagesHost::SaveClick() {
    if (core_.profile().screen.drawing != ScreenDrawing::OneChannel) return saveOf(screen_.image());
    // The one-channel screens keep their picture in the print colours: the screen is drawn
    // again on white with a silver grid, black traces and black texts and annotation, saved, and
    // drawn back in its own colours with its own trace pens.
    const auto chosen = ask(request(true));
    // The name is asked for before anything is redrawn, so cancelling leaves the screen and its
    // colours as they were.
    if (chosen.empty()) return;
    if (!redrawNote) portNotConnected("redrawNote", "draw the annotation into the picture");
    ScopeState& state = core_.state();
    // `redraw(false)` resets the print flag but not the pens, so their colours have to be kept
    // here.
    const uint32_t ch1Pen = state.colors.Ch1TracePen, ch2Pen = state.colors.Ch2TracePen;
    // The flags are set before drawing so that the whole picture is made anew in the chosen
    // colours. The annotation comes last, on top of the finished traces.
    const auto redraw = [&](bool print) {
        state.display.PrintColors = print ? 1 : 0;
        state.display.ScreenDirty = 1;
        screen_.putsataanko();
        screen_.piirrot();
        redrawNote();
    };
    state.colors.Ch1TracePen = state.colors.Ch2TracePen = 0;  // black on the white ground
    redraw(true);
    // Has to stand between the two redraws, the only time the screen holds the print-coloured
    // picture.
    const QString error = write(screen_.image(), chosen);
    // The pens go back before the second redraw, which would otherwise draw the traces in black on
    // the normal screen.
    state.colors.Ch1TracePen = ch1Pen;
    state.colors.Ch2TracePen = ch2Pen;
    redraw(false);
    // Shown only after the screen is restored, because the default message box blocks and would
    // leave the print colours visible behind it.
    if (!error.isEmpty()) message(error);
}

void ScreenImagesHost::OpenClick() {
    // A cancelled or failed open returns before the stop request, so a running acquisition goes
    // on.
    if (!openOnto(screen_.canvas())) return;
    screen_.invalidate();
    stopAndMarkDirty();
}

void ScreenImagesHost::Copy1Click() {
    copyImageToClipboard(screen_.image());
}

void ScreenImagesHost::Paste1Click() {
    // The screen keeps its size: a pasted picture of another size is drawn from the top-left
    // corner, as an opened file is.
    if (const auto pasted = clipboardImage()) {
        screen_.canvas().drawImage(*pasted);
        screen_.invalidate();
    }
    stopAndMarkDirty();
}

// Runs each time the Edit menu is about to open, since other programs can change the clipboard in
// between.
void ScreenImagesHost::Edit2Click() {
    Paste1->setEnabled(clipboardHasImage());
}

// Without a `bigScreenVisible_` callback the big screen counts as hidden and the main screen is
// printed.
QImage ScreenImagesHost::printedImage() const {
    if (bigScreenVisible_ && bigScreenVisible_()) {
        if (!bigScreenImage) portNotConnected("bigScreenImage", "print the big screen");
        return bigScreenImage();
    }
    return screen_.image();
}

void ScreenImagesHost::connectPreviews() {
    // Calls `message` through the host instead of copying it, so a callback replaced later is used
    // by the previews too.
    const auto tell = [this](const QString& text) { message(text); };
    if (auto* preview = windows_.PreviewForm) {
        preview->printerSetup = printer_;
        preview->message = tell;
        // Evaluated when the preview asks for its picture, so the choice between big and main
        // screen is made then and not when the callbacks are connected.
        preview->sourceImage = [this] { return printedImage(); };
        preview->parameterLines = [this] {
            return windows_.Form_99 ? windows_.Form_99->CopyClick() : QStringList();
        };
    }
    if (auto* preview = windows_.PreviewForm_rec) {
        preview->printerSetup = printer_;
        preview->message = tell;
    }
}

void ScreenImagesHost::Print1Click() {
    if (windows_.PreviewForm == nullptr) return;
    // Connecting again on each click only overwrites the same callbacks, and it also supplies a
    // preview window created since the last time.
    connectPreviews();
    windows_.PreviewForm->preview();
}

void ScreenImagesHost::PrintSetup1Click() {
    if (setupPrinter) setupPrinter(window_);
}

// An empty name is ignored without a message. An error text from `openHelpFile` is shown, and an
// empty one means there is nothing to report.
void ScreenImagesHost::openHelp(std::string_view file) {
    if (file.empty()) return;
    const QString error = openHelpFile(core_.state().folders.ProgramDir, file, openDocument);
    if (!error.isEmpty()) message(error);
}

void ScreenImagesHost::Help2Click() {
    openHelp(core_.profile().files.scopeHelp);
}

void ScreenImagesHost::InstallingNT4driver1Click() {
    openHelp(core_.profile().files.driverHelp);
}

}  // namespace vaskoria
