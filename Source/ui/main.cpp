// The entry point of the window program kestrix.

#include "VorelApp.hpp"
#include "command_line.hpp"

wxIMPLEMENT_APP_NO_MAIN(VorelApp);

int main(int argc, char** argv) {
    kestrix::ui::RememberArguments(argc, argv);
    return wxEntry(argc, argv);
}
