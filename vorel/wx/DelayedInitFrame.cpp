#include "vorel/wx/DelayedInitFrame.hpp"

namespace vorel::mediator {

DelayedInitFrame::DelayedInitFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style, name), init_pending_(true) {
    Bind(wxEVT_IDLE, &DelayedInitFrame::OnIdle, this, wxID_ANY);
}

void DelayedInitFrame::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // Not before the frame is on screen: a modal dialog shown while the
    // derived constructor still runs delivers idle events too.
    if (!init_pending_ || !IsShown())
        return;
    // Cleared first: DelayedInit may run nested event loops, which deliver
    // further idle events to this handler.
    init_pending_ = false;
    DelayedInit();
}

} // namespace vorel::mediator
