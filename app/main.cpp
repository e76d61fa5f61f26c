#include "app/Morvalen.h"

int main(int argc, char** argv) {
    return gui::RunApplication(argc, argv, theApp);
}
