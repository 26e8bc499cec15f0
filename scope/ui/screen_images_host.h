#pragma once
// The main window's screen pictures, clipboard, printing and help: File "&Open Image...",
// "&Save Image...", "&Print...", "P&rint Setup..." and "E&xit", the Edit menu with "&Copy"
// and "&Paste", and Help "&Contents" and "&Installing LPT Port Driver for Function
// Generator". It owns the program's printer, which the scope's and the recorder's print
// previews share.

#include <QImage>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class QWidget;

namespace vaskoria {

class PrinterSetup;
class RasterCanvas;
class ScopeCore;
class ScopeScreen;
struct ScopeWindows;

// A file dialog as the host asks for it; the answer is the chosen file or an empty text.
struct ImageDialogRequest {
    bool save = false;
    QString filter;
    QString defaultSuffix;
    QString folder;
    QString fileName;
};

// The desktop's file dialog for a request; a save dialog asks before it replaces a file.
std::unique_ptr<QFileDialog> imageFileDialog(QWidget* parent, const ImageDialogRequest& request);

// The picture files a build offers: PNG and bitmap files in the user data folder, or bitmap
// files only, opened from and saved into a folder of the build's own (as it stands, relative to
// the program's current folder).
struct ImageFileChoices {
    bool bitmapsOnly = false;
    std::filesystem::path folder;  // empty: the user data folder
};

class ScreenImagesHost : public QObject {
    Q_OBJECT
  public:
    // `window` is the main window; `bigScreenVisible` tells whether the big screen is shown.
    ScreenImagesHost(ScopeCore& core, ScopeWindows& windows, ScopeScreen& screen, QWidget* window,
                     std::function<bool()> bigScreenVisible);
    ~ScreenImagesHost() override;

    void buildMenus(QMenuBar* bar, QMenu* file, QMenu* beforeMenu, QMenu* help,
                    QAction* fileInsertPoint);

    QAction* Open1 = nullptr;                 // "&Open Image..."
    QAction* Save1 = nullptr;                 // "&Save Image..."
    QAction* Print1 = nullptr;                // "&Print..."
    QAction* PrintSetup1 = nullptr;           // "P&rint Setup..."
    QAction* Exita = nullptr;                 // "E&xit"
    QMenu* Edit2 = nullptr;                   // "&Edit"
    QAction* Copy1 = nullptr;                 // "&Copy"
    QAction* Paste1 = nullptr;                // "&Paste"
    QAction* Help2 = nullptr;                 // "&Contents"
    QAction* InstallingNT4driver1 = nullptr;  // "&Installing LPT Port Driver for ..."

    // Handlers.
    void SaveClick();
    void OpenClick();
    void Copy1Click();
    void Paste1Click();
    void Edit2Click();
    void Print1Click();
    void PrintSetup1Click();
    void Help2Click();
    void InstallingNT4driver1Click();

    // The picture files of any screen: `openOnto` asks for a picture and draws it on
    // `canvas` from its top-left corner (false when cancelled or refused, with a message);
    // `saveOf` asks for a name and writes `image`.
    bool openOnto(RasterCanvas& canvas);
    void saveOf(const QImage& image);

    void useImageFiles(const ImageFileChoices& choices) { files_ = choices; }

    // Hands both print previews the program's printer and what they print.
    void connectPreviews();
    PrinterSetup& printer() { return *printer_; }

    // The picture printed: the big screen's while that window is shown, else the main screen.
    QImage printedImage() const;

    // The big screen's picture, connected by the big-screen window.
    std::function<QImage()> bigScreenImage;
    // Services with a desktop default, replaced in tests.
    std::function<QString(const ImageDialogRequest&)> chooseFile;
    std::function<void(const QString&)> message;
    std::function<bool(const std::filesystem::path&)> openDocument;
    std::function<bool(QWidget*)> setupPrinter;
    // Draws the annotation again on a screen drawn anew for its picture (connected by the main
    // window).
    std::function<void()> redrawNote;

  private:
    std::filesystem::path ask(const ImageDialogRequest& request);
    ImageDialogRequest request(bool save) const;
    QString write(const QImage& image, const std::filesystem::path& chosen) const;
    void stopAndMarkDirty();
    void openHelp(std::string_view file);

    ScopeCore& core_;
    ScopeWindows& windows_;
    ScopeScreen& screen_;
    QWidget* window_;
    std::function<bool()> bigScreenVisible_;
    std::shared_ptr<PrinterSetup> printer_;
    ImageFileChoices files_;
};

}  // namespace vaskoria
