// "Wave Editor" through its own menu items and buttons: files in the user's library folder,
// the preview, the Edit menu and the close question; and its opening from the generator panel
// inside the oscilloscope program. The dialogs answer from a script.

#include "generator/ui/wave_editor_window.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/more_functions_dialog.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Both the scripted answers and the expected start paths go through this one conversion, so a
// comparison never fails over two spellings of the same path. fromStdString reads the bytes as
// UTF-8.
QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Looks for one pixel of pure blue, the colour of the curve; the grid, the centre line and the
// frame are gray or black. True only says that some curve was drawn, not that its form is right,
// so tests that care about the form read GenEditorTable as well. A null image has no rows and
// gives false.
bool hasCurve(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 255)) return true;
    return false;
}

// The editor on a generator state of its own, with scripted dialogs.
class WaveEditorWindow : public ::testing::Test {
  protected:
    // Runs before the first fixture is built. The fixture creates its editor as a member, and Qt
    // widgets need an application object before they are constructed.
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    // The members are initialised before this body runs, so the editor already exists for wire().
    // Only the program's library folder is created here. The user's folder is missing until a test
    // creates it or a save does, as in SaveAsStartsWithTheNameInTheUserFolder.
    WaveEditorWindow() {
        std::filesystem::create_directories(program / "lib");
        wire();
    }

    // Connects the editor to the test's state and answers. The hooks belong to one editor object,
    // so a test that replaces the editor must call this again. The lambdas hold the fixture and
    // read its members when they are called, which lets a test change the next answer between two
    // clicks.
    void wire() {
        editor->setGenerator(&state);
        editor->libraryFolders = [this] { return LibraryFolders{user, program / "lib"}; };
        editor->dataFolder = [this] { return dir / "data"; };
        editor->programDir = [this] { return program; };
        // The three file dialogs share one queue of answers and one list of start paths. Answers
        // must therefore be queued in the order in which the dialogs open, whatever their kind,
        // and an index into starts counts open, save and bitmap dialogs together.
        editor->chooseOpenFile = [this](const QString& start) { return answer(start); };
        editor->chooseSaveFile = [this](const QString& start) { return answer(start); };
        editor->chooseBitmapFile = [this](const QString& start) { return answer(start); };
        editor->askSaveChanges = [this] {
            ++questions;
            return question;
        };
        // The icon is dropped: tests check how many messages came and what they say, not whether
        // they are warnings or errors.
        editor->message = [this](QMessageBox::Icon, const QString& text) {
            messages.push_back(text);
        };
        // Records the file instead of opening it, so no viewer starts during a test.
        editor->openHelp = [this](const std::filesystem::path& file) { helpOpened = file; };
    }

    // The start path is recorded before the queue is looked at, so a cancelled dialog still counts
    // in starts. An empty string stands for Cancel.
    QString answer(const QString& start) {
        starts.push_back(start);
        if (files.empty()) return {};
        const QString next = files.front();
        files.pop_front();
        return next;
    }

    // As typed over the whole text: the text box marks it modified.
    void typeOver(const QString& text) {
        // Inserting over a selection is an edit like typing. setPlainText would instead reset the
        // undo history and leave the text unmodified, and the close question would have nothing to
        // ask about.
        editor->Memo1->selectAll();
        editor->Memo1->insertPlainText(text);
    }
    // The cursor goes to the end first, so the text is appended to a loaded file whatever position
    // the cursor had before.
    void type(const QString& text) {
        editor->Memo1->moveCursor(QTextCursor::End);
        editor->Memo1->insertPlainText(text);
    }
    bool modified() const { return editor->Memo1->document()->isModified(); }

    // Declared first because user and program are built from it, and members are initialised in
    // the order of declaration.
    TempDir dir;
    std::filesystem::path user = dir / "config" / "lib";
    std::filesystem::path program = dir / "program";
    GeneratorLinkState link;
    // Refers to link, which must be declared before it. Tests read the flag WaveEditorClosed
    // straight from link.
    GeneratorState state{link};
    // Held by pointer so that a test can replace it with a fresh editor halfway through.
    std::unique_ptr<TWave_editor1> editor = std::make_unique<TWave_editor1>();

    std::deque<QString> files;  // the file dialogs' answers in turn; none: cancelled
    QStringList starts;         // where each file dialog started
    // With Cancel as the default, a question the test did not prepare for keeps the text and the
    // window.
    QMessageBox::StandardButton question = QMessageBox::Cancel;
    int questions = 0;
    QStringList messages;
    std::filesystem::path helpOpened;
};

TEST_F(WaveEditorWindow, OpenEditPreviewSaveAndReopen) {
    std::filesystem::create_directories(user);
    writeFile(user / "ramp.lib", "; ramp\r\n0\r\n255\r\n");
    files = {q(user / "ramp.lib")};
    editor->Open1->trigger();
    EXPECT_EQ(starts.value(0), q(user));  // the dialog starts in the user's library folder
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("; ramp\n0\n255\n"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Wave Editor ramp.lib"));
    EXPECT_FALSE(modified());
    EXPECT_FALSE(editor->Label4->isHidden());
    EXPECT_TRUE(hasCurve(editor->picture()));
    // The table runs against the numbers of the file: the ramp starts at 0, the lowest value, and
    // entry 0 holds 254. In the square below, the high value 255 appears as 0.
    EXPECT_EQ(state.buffers.GenEditorTable[0], 254);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();

    // A square: the jump mark and the high half.
    typeOver(QStringLiteral("0\n0\n(0)\n255\n255\n"));
    EXPECT_TRUE(modified());
    editor->SpeedButton4->click();
    // Four positions leave three stretches of about 10667 entries each. Entry 100 lies in the low
    // stretch at the start and entry 20000 beyond the jump, where the value is already 255.
    EXPECT_EQ(state.buffers.GenEditorTable[100], 254);
    EXPECT_EQ(state.buffers.GenEditorTable[20000], 0);

    editor->Save1->trigger();  // to the remembered file, without a dialog
    // Still the one start path of the first Open, which shows that Save asked for no file.
    EXPECT_EQ(starts.size(), 1);
    // The text box holds plain line feeds, and saving writes each of them as CR LF. The jump mark
    // is kept as it was typed.
    EXPECT_EQ(readFile(user / "ramp.lib"), "0\r\n0\r\n(0)\r\n255\r\n255\r\n");
    EXPECT_FALSE(modified());

    editor->New1->trigger();
    EXPECT_EQ(questions, 0);  // nothing unsaved
    EXPECT_TRUE(editor->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Wave Editor"));
    EXPECT_FALSE(hasCurve(editor->picture()));

    files = {q(user / "ramp.lib")};
    // The button takes the same way as the Open menu item, and the preview is drawn again from the
    // file that was saved above.
    editor->SpeedButton1->click();
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("0\n0\n(0)\n255\n255\n"));
    EXPECT_EQ(state.buffers.GenEditorTable[20000], 0);
}

// A file the user picks is read through its link, as the panel's library files are; Save then
// refuses to replace the link with a file of its own, and the link's target stays as it was.
TEST_F(WaveEditorWindow, OpensALinkTheUserChoseAndSaveLeavesItsTarget) {
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(dir / "shared");
    writeFile(dir / "shared" / "square.lib", "0\r\n(0)\r\n255\r\n");
    std::filesystem::create_symlink(dir / "shared" / "square.lib", user / "square.lib");
    files = {q(user / "square.lib")};
    editor->Open1->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("0\n(0)\n255\n"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Wave Editor square.lib"));
    EXPECT_TRUE(hasCurve(editor->picture()));

    // The edit gives Save something to write, so an unchanged target afterwards is not merely the
    // same text written twice.
    type(QStringLiteral("0\n"));
    editor->Save1->trigger();
    // A fatal check, because messages[0] below must not be read from an empty list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("is a link"))) << messages[0].toStdString();
    // A refused save must leave the text marked as unsaved, or the next New or close would drop it
    // without a question.
    EXPECT_TRUE(modified());
    // Two different failures are ruled out here: replacing the link with a regular file, and
    // writing through it into the shared file, which the next line checks.
    EXPECT_TRUE(std::filesystem::is_symlink(user / "square.lib"));
    EXPECT_EQ(readFile(dir / "shared" / "square.lib"), "0\r\n(0)\r\n255\r\n");
}

TEST_F(WaveEditorWindow, SaveAsStartsWithTheNameInTheUserFolder) {
    writeFile(program / "lib" / "sine.lib", "0\r\n255\r\n0\r\n");
    files = {q(program / "lib" / "sine.lib")};
    editor->Open1->trigger();  // a library of the program's folder, read only
    type(QStringLiteral("128\n"));
    files = {q(user / "mine.lib")};
    editor->SpeedButton3->click();
    // Entry 0 is the open dialog, entry 1 the save dialog. The suggestion joins the name of the
    // opened file with the user's folder, so accepting it does not write into the program's
    // folder.
    EXPECT_EQ(starts.value(1), q(user / "sine.lib"));
    // Nothing in this test creates the user's folder, so the file can only exist if the editor
    // made the folder while saving.
    EXPECT_EQ(readFile(user / "mine.lib"), "0\r\n255\r\n0\r\n128\r\n");
    EXPECT_EQ(readFile(program / "lib" / "sine.lib"), "0\r\n255\r\n0\r\n");
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Wave Editor mine.lib"));
    // The new file replaces the opened one as the remembered file, the one a later Save writes to.
    EXPECT_EQ(editor->fileName(), user / "mine.lib");
}

TEST_F(WaveEditorWindow, ABadFileChangesNothing) {
    std::filesystem::create_directories(user);
    // The target is never created, so the link exists in the folder but opening it fails just as
    // for a missing file.
    std::filesystem::create_symlink(dir / "gone.lib", user / "dangling.lib");
    writeFile(user / "long.lib", "0(40000)\r\n255\r\n");
    files = {q(user / "ramp.lib")};
    writeFile(user / "ramp.lib", "0\r\n255\r\n");
    // A good file is loaded first, so that the text, the title and the picture hold something a
    // failed open could destroy.
    editor->Open1->trigger();
    const QImage before = editor->picture();

    const struct {
        const char* name;
        const char* message;  // part of it
    } cases[] = {{"dangling.lib", "No such file"},
                 {"long.lib", "more than 32001"},
                 {"missing.lib", "No such file"}};
    // All cases use the same editor, one after the other, so each also starts from what the failed
    // open before it left behind.
    for (const auto& c : cases) {
        messages.clear();
        files = {q(user / c.name)};
        editor->Open1->trigger();
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.message)))
            << messages[0].toStdString();
        EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("0\n255\n")) << c.name;
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Wave Editor ramp.lib")) << c.name;
        EXPECT_EQ(editor->picture(), before) << c.name;
    }
}

TEST_F(WaveEditorWindow, PreviewWarnsOfANumberItCouldNotReadAndStillDraws) {
    editor->Memo1->setPlainText(QStringLiteral("0\nvalue 0.5\n"));  // the e of "value"
    editor->SpeedButton4->click();
    // The line is not dropped: it still counts as a position, with the value 0 in place of the
    // unreadable number. Together with the first line that makes two positions, enough for a
    // curve, so the warning and the drawing both happen.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Error found in data file")});
    EXPECT_TRUE(hasCurve(editor->picture()));
    EXPECT_FALSE(editor->Label4->isHidden());
}

TEST_F(WaveEditorWindow, PreviewOfTooManyPositionsIsRefused) {
    editor->Memo1->setPlainText(QStringLiteral("0(40000)\n"));
    editor->SpeedButton4->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("32001")));
    // Unlike a number that cannot be read, too many positions stop the preview: 40000 is above the
    // limit of 32001, and the label that goes with a drawn curve stays hidden.
    EXPECT_TRUE(editor->Label4->isHidden());
}

// The window may close only if the text was given up with No or really reached a file. Cancel in
// either dialog and a failed save all keep the window open with its text. Only the failed save
// shows a message, since the user chose the other outcomes.
TEST_F(WaveEditorWindow, CloseQuestionNeverLosesUnsavedText) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        QString file;  // the save dialog's answer
        bool closes;
        int messages;
    } cases[] = {
        {"cancel", QMessageBox::Cancel, {}, false, 0},
        {"no", QMessageBox::No, {}, true, 0},
        {"yes, dialog cancelled", QMessageBox::Yes, {}, false, 0},
        {"yes, save fails", QMessageBox::Yes, q(dir / "missing" / "x.lib"), false, 1},
        {"yes, saved", QMessageBox::Yes, q(user / "kept.lib"), true, 0},
    };
    for (const Case& c : cases) {
        // Each case needs an editor that was never saved and has no remembered file, so that Yes
        // leads to the save dialog.
        editor = std::make_unique<TWave_editor1>();
        wire();
        messages.clear();
        question = c.answer;
        files.clear();
        if (!c.file.isEmpty()) files.push_back(c.file);
        // Starts at the opposite of what a refused close must leave, so a 0 afterwards was written
        // by the editor and is not left from the start.
        link.WaveEditorClosed = 1;

        editor->show();
        type(QStringLiteral("0\n255\n"));
        editor->SpeedButton5->click();
        EXPECT_EQ(!editor->isVisible(), c.closes) << c.name;
        EXPECT_EQ(link.WaveEditorClosed, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(messages.size(), c.messages) << c.name;
        if (!c.closes) {
            EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("0\n255\n")) << c.name;
            EXPECT_TRUE(modified()) << c.name;
        }
    }
    // Left by the last case. Saving creates the user's library folder when it is missing, while
    // the folder "missing" of the case before is not created and makes that save fail.
    EXPECT_EQ(readFile(user / "kept.lib"), "0\r\n255\r\n");

    // Nothing unsaved: no question.
    questions = 0;
    // The editor of the last case again, whose text was saved and is therefore unmodified.
    editor->show();
    editor->Exit1->trigger();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(questions, 0);
}

TEST_F(WaveEditorWindow, NewAndOpenKeepUnsavedTextUnlessItIsSavedOrGivenUp) {
    type(QStringLiteral("0\n255\n"));
    question = QMessageBox::Yes;
    files = {q(dir / "missing" / "x.lib")};
    editor->New1->trigger();  // the save fails: the text stays
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("0\n255\n"));
    // The message is that of the failed save. No answer is left in the queue after it.
    EXPECT_EQ(messages.size(), 1);

    question = QMessageBox::Cancel;
    editor->Open1->trigger();  // no open dialog after Cancel
    // The only dialog so far is the save dialog that New led to; Open stopped at the question.
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("0\n255\n"));

    question = QMessageBox::No;
    editor->New1->trigger();
    EXPECT_TRUE(editor->Memo1->toPlainText().isEmpty());
    // One question for each of New, Open and New: a failed save or a Cancel does not silence the
    // next one.
    EXPECT_EQ(questions, 3);
}

TEST_F(WaveEditorWindow, EditMenuActsOnTheText) {
    // The clipboard is shared by the whole application, so text left by another test would enable
    // Paste.
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    // The items are enabled or disabled when the menu is about to open. No menu is opened here, so
    // the signal is sent by hand, and again after each change that matters.
    Q_EMIT editor->Edit1->aboutToShow();
    EXPECT_FALSE(editor->Undo1->isEnabled());
    EXPECT_FALSE(editor->Paste1->isEnabled());

    type(QStringLiteral("12\n"));
    editor->SelectAll1->trigger();
    editor->Cut1->trigger();
    EXPECT_TRUE(editor->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(clipboard->text(), QStringLiteral("12\n"));
    Q_EMIT editor->Edit1->aboutToShow();
    EXPECT_TRUE(editor->Undo1->isEnabled());
    EXPECT_TRUE(editor->Paste1->isEnabled());
    editor->Paste1->trigger();
    editor->Paste1->trigger();
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("12\n12\n"));
    // One step back removes one paste, not both.
    editor->Undo1->trigger();
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("12\n"));
    editor->SelectAll1->trigger();
    editor->Copy1->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("12\n"));
}

TEST_F(WaveEditorWindow, PreviewPictureSavesAsBitmapInTheDataFolder) {
    editor->Memo1->setPlainText(QStringLiteral("0\n255\n"));
    editor->SpeedButton4->click();
    files = {q(dir / "data" / "wave.bmp")};
    editor->SaveAsBitmap1->trigger();
    // The bitmap dialog starts in the data folder, not in the library folder that the wave files
    // use.
    EXPECT_EQ(starts.value(0), q(dir / "data"));
    const QImage saved(q(dir / "data" / "wave.bmp"), "BMP");
    EXPECT_EQ(saved.size(), QSize(160, 128));
    // The conversion gives opaque 32-bit pixels whatever depth the file was loaded with, so they
    // compare with qRgb exactly.
    EXPECT_TRUE(hasCurve(saved.convertToFormat(QImage::Format_RGB32)));
}

TEST_F(WaveEditorWindow, HelpOpensTheHelpFileOfTheProgramFolder) {
    editor->Help1->trigger();
    // Without the file there is one message and nothing is opened. The second trigger, after the
    // file is written, takes the other branch.
    EXPECT_TRUE(helpOpened.empty());
    ASSERT_EQ(messages.size(), 1);
    std::filesystem::create_directories(program / "Info");
    writeFile(program / "Info" / "DGU7700.chm", "help");
    editor->Help1->trigger();
    EXPECT_EQ(helpOpened, program / "Info" / "DGU7700.chm");
}

TEST(WaveEditorInProgram, GeneratorPanelToolsMenuShowsTheEditorOnTheGeneratorState) {
    testing::ensureGuiApp();
    TempDir dir;
    std::filesystem::create_directories(dir / "config");
    // The temporary stream is closed at the end of this statement, so the settings are complete on
    // disk before the main window is built.
    std::ofstream(dir / "config" / "Oskira.ini") << "[Hardware]\nDemoMode=1\n";
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeWindows windows;
    TBtnBottomDlg1_fgen moreFunctions;
    TWave_editor1 editor;
    // Plain pointers to objects on the stack. Both windows are declared before the form and so
    // outlive it.
    windows.Wave_editor1 = &editor;
    windows.BtnBottomDlg1_fgen = &moreFunctions;
    auto env = testing::headlessEnvironment(dir.path());
    auto form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
    form->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);

    QAction* item = nullptr;
    // The item is found by its visible text, including the & of its shortcut, so renaming the menu
    // entry breaks this test.
    for (QAction* a : windows.Form1_fgen->menuBar()->findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Wave Editor")) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(editor.isVisible());

    editor.Memo1->insertPlainText(QStringLiteral("0\n255\n"));
    editor.SpeedButton4->click();
    // The text typed into the editor arrives in the table of the panel's own state, which shows
    // that the menu item joined the two.
    EXPECT_EQ(form->generatorHost().state().buffers.GenEditorTable[0], 254);

    // A cancelled close is what the panel reads when it closes.
    editor.askSaveChanges = [] { return QMessageBox::Cancel; };
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    // The flag is read through the engine, where the rest of the program sees it: 0 while the
    // editor refuses to close, 1 once it has closed.
    EXPECT_EQ(engine.state().generator.WaveEditorClosed, 0);
    editor.askSaveChanges = [] { return QMessageBox::No; };
    editor.close();
    EXPECT_EQ(engine.state().generator.WaveEditorClosed, 1);
    // The form goes first, while the engine and the windows it was given are still alive.
    form.reset();
}

}  // namespace
}  // namespace vaskoria
