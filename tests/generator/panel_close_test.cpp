// The generator panel's close inside the oscilloscope program, headless: it closes the wave
// editor, which asks about its unsaved text, and the circuit analyser; an editor that keeps its
// text keeps the panel open.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <memory>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/more_functions_dialog.h"
#include "generator/ui/wave_editor_window.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

class GeneratorPanelClose : public ::testing::Test {
  protected:
    // Runs before the first fixture is built, because its members are widgets and need the
    // application object.
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    // Builds the whole program state that both tests start from: analyser, panel and editor shown,
    // with unsaved text in the editor. The window pointers are filled in before the main window is
    // made, and the objects behind them stay owned by the fixture.
    GeneratorPanelClose() {
        windows.Form12 = &warnings;
        windows.Wave_editor1 = &editor;
        windows.BtnBottomDlg1_fgen = &moreFunctions;
        windows.Bode_plot = bode.get();
        const auto env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        form->Timer3Timer();
        form->Timer3Timer();
        form->show();
        // Replaces the question box. The lambda reads answer at the time of the call, so a test
        // can change it between two closes.
        editor.askSaveChanges = [this] {
            ++questions;
            return answer;
        };

        form->SpeedButton26->click();  // "Circuit Analyzer": the analyser and the panel
        // The pointer is read after the click because the click is what makes the panel.
        panel = windows.Form1_fgen;
        // "&Tools", "&Wave Editor" on the panel, and text typed into it.
        for (QAction* a : panel->menuBar()->findChildren<QAction*>())
            if (a->text() == QStringLiteral("&Wave Editor")) a->trigger();
        // Text inserted this way marks the document as modified, which is what makes the editor
        // ask.
        editor.Memo1->insertPlainText(QStringLiteral("0\n128\n255\n"));
    }
    // The main window goes first, while answer and questions, which the editor's lambda uses,
    // still exist. Left to member order, those two would be gone before it.
    ~GeneratorPanelClose() override { form.reset(); }

    testing::TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    // The engine is built on link and pump, so both stand above it and outlive it.
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TWave_editor1 editor;
    TBtnBottomDlg1_fgen moreFunctions;
    std::unique_ptr<TBode_plot> bode = std::make_unique<TBode_plot>();
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
    TForm1_fgen* panel = nullptr;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    int questions = 0;
};

// Closes the same panel twice. Cancel must leave panel, editor, text and the WaveEditorClosed flag
// as they were, so that the second close asks again and brings the count to 2.
TEST_F(GeneratorPanelClose, CancelInTheEditorKeepsThePanelAndNoClosesBoth) {
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(editor.isVisible());
    ASSERT_TRUE(bode->isVisible());

    answer = QMessageBox::Cancel;
    EXPECT_FALSE(panel->close());
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.Memo1->document()->isModified());
    EXPECT_EQ(engine.state().generator.WaveEditorClosed, 0);

    answer = QMessageBox::No;
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(bode->isVisible());
    EXPECT_EQ(engine.state().generator.WaveEditorClosed, 1);
    EXPECT_TRUE(form->isVisible());  // the panel's close leaves the oscilloscope shown
}

TEST_F(GeneratorPanelClose, AnEditorWithoutChangesClosesWithThePanelUnasked) {
    // The typed text stays in place; clearing the modified flag alone is enough to suppress the
    // question.
    editor.Memo1->document()->setModified(false);
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(bode->isVisible());
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace vaskoria
