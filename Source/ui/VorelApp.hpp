#pragma once
// The wxWidgets application: builds the start-up context, runs the main
// loop, and is the last resort for exceptions that escape event handlers.
// The process exit code is 0 after a normal close and non-zero after a
// failed start-up or a fatal error.

#include <wx/app.h>

#include <memory>

class AppContext;

class VorelApp : public wxApp {
public:
    VorelApp();
    ~VorelApp() override;

    /// True when the main window exists and the main loop should run.
    bool OnInit() override;
    /// Runs the main loop; the exit code: 0, or 1 after a fatal error.
    int OnRun() override;
    int OnExit() override;
    /// Shows the exception in flight and ends the active event loop.
    bool OnExceptionInMainLoop() override;

    /// True once an exception has reached the last-resort handlers.
    bool FatalErrorOccurred() const { return fatal_error_; }
    AppContext* GetContext() const { return context_.get(); }

private:
    std::unique_ptr<AppContext> context_;
    bool fatal_error_ = false;
};

