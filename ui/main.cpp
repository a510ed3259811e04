#include "Unit1.h"
#include "platform/application.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
}
