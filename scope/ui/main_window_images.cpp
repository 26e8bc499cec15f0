// Screen pictures, the clipboard, printing and help: the File items "&Open Image...",
// "&Save Image...", "&Print...", "P&rint Setup..." and "E&xit", the Edit menu, and the Help
// items that open the instrument's help files.
#include <QMenu>
#include <QMenuBar>

#include "display/render/scope_screen.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"

namespace vaskoria {

void TForm1::buildImages() {
    imagesHost = new ScreenImagesHost(engine_, windows_, screenHost->screen(), this,
                                      [this] { return bigScreenVisible(); });
    // The picture items follow "Save FFT &Data...".
    const auto items = File1->actions();
    QAction* after = items.value(static_cast<int>(items.indexOf(SaveDataAs1)) + 1);
    imagesHost->buildMenus(menuBar(), File1, Options1, Help1, after);
    imagesHost->redrawNote = [this] { dataFilesHost->drawNote(); };
}

void TForm1::SaveClick() {
    imagesHost->SaveClick();
}
void TForm1::OpenClick() {
    imagesHost->OpenClick();
}
void TForm1::Copy1Click() {
    imagesHost->Copy1Click();
}
void TForm1::Paste1Click() {
    imagesHost->Paste1Click();
}
void TForm1::Edit2Click() {
    imagesHost->Edit2Click();
}
void TForm1::ExitaClick() {
    close();
}
void TForm1::Print1Click() {
    imagesHost->Print1Click();
}
void TForm1::PrintSetup1Click() {
    imagesHost->PrintSetup1Click();
}
void TForm1::Help2Click() {
    imagesHost->Help2Click();
}
void TForm1::InstallingNT4driver1Click() {
    imagesHost->InstallingNT4driver1Click();
}
void TForm1::connectPreviews() {
    imagesHost->connectPreviews();
}

}  // namespace vaskoria
