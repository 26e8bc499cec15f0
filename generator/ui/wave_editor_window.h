#pragma once
// "Wave Editor": a text editor for wave library files (".lib") with a preview of two periods
// of the waveform the text describes. It edits files only; what the generator plays does not
// change. Made at program start and shown from the generator panel, which connects the
// generator's state (setGenerator) before it shows the window; a preview or a close without it
// stops the program with a message.
//
// Library files are opened from and saved to the user's own "lib" folder first (the program's
// "lib" folder is read only). A file is read whole and checked before the text changes; a save
// goes through a temporary file, so a failed save keeps the old file and the unsaved text.
//
// The dialogs are members a test replaces; by default they are the desktop's file dialogs and
// message boxes.

#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <string>

#include "generator/core/generator_state.h"
#include "generator/core/library_names.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace vaskoria {

class TWave_editor1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TWave_editor1(QWidget* parent = nullptr);

    // The generator's state: GenEditorShape, GenEditorTable and WaveEditorClosed.
    void setGenerator(GeneratorState* state);

    // Dialogs. Each file dialog gets the folder or file it starts at and returns the chosen
    // path, empty when cancelled.
    std::function<QString(const QString& start)> chooseOpenFile;
    std::function<QString(const QString& start)> chooseSaveFile;    // ".lib"
    std::function<QString(const QString& start)> chooseBitmapFile;  // ".bmp"
    std::function<QMessageBox::StandardButton()> askSaveChanges;    // Yes, No or Cancel
    std::function<void(QMessageBox::Icon icon, const QString& text)> message;
    // Where files are: the library folders, the folder of the picture files ("data"), the
    // program folder ("Info" holds the help file).
    std::function<LibraryFolders()> libraryFolders;
    std::function<std::filesystem::path()> dataFolder;
    std::function<std::filesystem::path()> programDir;
    // Opens a help file with the desktop's viewer.
    std::function<void(const std::filesystem::path& file)> openHelp;

    const std::filesystem::path& fileName() const { return fileName_; }
    const QImage& picture() const { return picture_; }

    // Controls (designer names).
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label4 = nullptr;  // "Two cycles of the wave ", shown once a preview exists
    QLabel* Label5 = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // Open...
    QPushButton* SpeedButton4 = nullptr;  // Preview
    QPushButton* SpeedButton2 = nullptr;  // Save
    QPushButton* SpeedButton3 = nullptr;  // Save As...
    QPushButton* SpeedButton5 = nullptr;  // Close
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* SaveAsBitmap1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Help1 = nullptr;

    // Handlers.
    void SpeedButton1Click();  // open a library file
    void SpeedButton4Click();  // preview
    bool SpeedButton2Click();  // save; true when the text was written
    bool SpeedButton3Click();  // save as; true when the text was written
    void SaveAsBitmap1Click();
    void New1Click();
    void Edit1Click();  // the Edit menu opens: Undo and Paste enabled as they can act
    void Paste1Click();
    void Help1Click();
    // The generator's help file and the point-count note of its panel.
    void setGeneratorModel(const std::string& helpFile, const std::string& pointsNote);
    void curve_0();  // a new text and an empty preview
    void curve_1();  // the preview from GenEditorTable

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::string helpFile_ = "DGU7700.chm";
    void buildControls();
    void buildMenu();
    GeneratorState& generator() const;
    // Asks about unsaved text; true when the caller may go on (saved, or the user said No).
    bool settleUnsavedText();
    bool writeText(const std::filesystem::path& file);
    std::filesystem::path userLibraryFolder() const;
    void showPicture();

    GeneratorState* state_ = nullptr;
    std::filesystem::path fileName_;
    QImage picture_;
};

}  // namespace vaskoria
