/*
 * Builds the absolute path of a help file, checks that it is there, and passes it to an opener the
 * caller supplies. The outcome travels as text, and an empty text means success, which is what the
 * warning variant tests before it shows a box.
 */
#include "platform/ui/help_files.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace vaskoria {

DocumentOpener desktopOpener() {
    return [](const std::filesystem::path& file) {
        return QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(file.string())));
    };
}

QString openHelpFile(const std::filesystem::path& programDir, std::string_view name,
                     const DocumentOpener& opener) {
    const auto file = std::filesystem::absolute(programDir / "Info" / name);
    const QString shown = QString::fromStdString(file.string());
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A folder or a missing file stops here, before the opener is called.
    if (ec || !std::filesystem::is_regular_file(status))
        return QStringLiteral("The help file %1 was not found.").arg(shown);
    // An empty opener counts as a failed one; calling an empty std::function would throw.
    if (!opener || !opener(file))
        return QStringLiteral("No program to show the help file %1 was found.").arg(shown);
    return {};
}

void openHelpFileOrWarn(QWidget* parent, const std::filesystem::path& programDir,
                        std::string_view name, const DocumentOpener& opener) {
    const QString error = openHelpFile(programDir, name, opener);
    if (!error.isEmpty())
        QMessageBox::warning(parent, QApplication::applicationDisplayName(), error);
}

}  // namespace vaskoria
