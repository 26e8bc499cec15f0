#include <QApplication>

#include "engine/ui/tform1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vaskoria::TForm1 form;
    form.show();
    return app.exec();
}
