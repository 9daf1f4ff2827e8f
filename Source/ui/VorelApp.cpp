#include "VorelApp.hpp"

#include "AppContext.hpp"
#include "text_conversion.hpp"

#include <wx/msgdlg.h>

#include <exception>
#include <new>
#include <string>
#include <vector>

VorelApp::VorelApp() = default;

VorelApp::~VorelApp() = default;

bool VorelApp::OnInit() {
    try {
        // The arguments as narrow strings through wx's file-name conversion,
        // so that a course load path reaches the file system unchanged.
        std::vector<std::string> arguments;
        for (int i = 0; i < argc; ++i)
            arguments.push_back(kestrix::ui::WxToFileName(argv[i]));
        std::vector<char*> pointers;
        for (auto& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        context_ = std::make_unique<AppContext>(argc, pointers.data());
        return context_->main_window() != nullptr;
    } catch (const std::exception& error) {
        wxMessageBox(kestrix::ui::ToWx(error.what()), "Error");
        return false;
    }
}

int VorelApp::OnRun() {
    try {
        wxApp::OnRun();
    } catch (const std::exception& error) {
        fatal_error_ = true;
        wxMessageBox(kestrix::ui::ToWx(error.what()), "Error");
    }
    return fatal_error_ ? 1 : 0;
}

int VorelApp::OnExit() {
    context_.reset();
    return wxApp::OnExit();
}

bool VorelApp::OnExceptionInMainLoop() {
    fatal_error_ = true;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        wxMessageBox("Out Of Memory!");
    } catch (const std::exception& error) {
        wxMessageBox(kestrix::ui::ToWx(error.what()), "Error");
    } catch (...) {
        wxMessageBox("A non-std exception has been thrown. Exiting.");
    }
    return false;
}
