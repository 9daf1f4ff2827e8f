#pragma once
// A frame that postpones its slow start-up work until the main loop runs: the
// first idle event it receives once shown calls DelayedInit, exactly once.

#include <wx/frame.h>

namespace vorel::mediator {

class DelayedInitFrame : public wxFrame {
public:
    DelayedInitFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name);

    /// Called on the first idle event after the frame is shown; never again, even when it runs nested
    /// event loops (dialogs, progress yields) that deliver more idle events.
    virtual void DelayedInit() = 0;

    /// True until the first idle event has been handled.
    bool IsInitPending() const { return init_pending_; }

private:
    void OnIdle(wxIdleEvent& event);

    bool init_pending_;
};

} // namespace vorel::mediator
