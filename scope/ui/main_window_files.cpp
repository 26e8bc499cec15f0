// The main window's files: history, scope data files, "Add Text" and settings snapshots.
#include <string>

#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"

namespace vaskoria {

void TForm1::buildFiles() {
    dataFilesHost = new DataFilesHost(engine_, windows_, *this, *screenHost, *spectrumHost);
    dataFilesHost->buildWidgets(screenArea_);
    dataFilesHost->buildMenus(File1, Options1, SaveDSOData1);
}

void TForm1::recallSettingsFile(std::string_view file) {
    dataFilesHost->RecallSettings2(std::string(file));
}

void TForm1::recallLastSettings() {
    dataFilesHost->RecallSettings();
}

void TForm1::saveLastSettings() {
    dataFilesHost->SaveSettings();
}

}  // namespace vaskoria
