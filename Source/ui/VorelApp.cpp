#include "VorelApp.hpp"

#include "AppContext.hpp"
#include "command_line.hpp"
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
        // The arguments as the system passed them, so that a course load
        // path reaches the file system unchanged. When wx's own list differs
        // in length (GTK took its options out of it), its entries through
        // wx's file-name conversion.
        std::vector<std::string> arguments;
        const auto& remembered = kestrix::ui::RememberedArguments();
        if (remembered && remembered->size() == static_cast<std::size_t>(argc)) {
            arguments = *remembered;
        } else {
            for (int i = 0; i < argc; ++i)
                arguments.push_back(kestrix::ui::WxToFileName(argv[i]));
        }
        std::vector<char*> pointers;
        for (auto& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        context_ = std::make_unique<AppContext>(static_cast<int>(arguments.size()), pointers.data());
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
