// The entry point of the window program kestrix.

#include "VorelApp.hpp"

wxIMPLEMENT_APP(VorelApp);
