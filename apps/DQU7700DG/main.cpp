#include <QApplication>

#include "engine/core/scope_engine.h"
#include "engine/ui/tform1.h"
#include "platform/core/no_device_link.h"
#include "platform/ui/qt_event_pump.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vaskoria::NoDeviceLink link;
    vaskoria::QtEventPump pump;
    vaskoria::ScopeEngine engine(link, pump);
    auto* form = new vaskoria::TForm1(engine);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return app.exec();
}
