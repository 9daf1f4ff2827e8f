#pragma once
// A window (here a wxListBox) that never asks its sizer for more than its
// maximum size, however long its items are.

#include <wx/window.h>

#include <algorithm>
#include <utility>

namespace vorel::mediator {

template <typename Base>
class MaxSizeRespecting : public Base {
public:
    template <typename... Args>
    explicit MaxSizeRespecting(Args&&... args) : Base(std::forward<Args>(args)...) {}

protected:
    /// The base best size, capped by the maximum size when both of its
    /// components are set.
    wxSize DoGetBestSize() const override {
        const wxSize best = Base::DoGetBestSize();
        const wxSize max = this->GetMaxSize();
        if (max.x == wxDefaultCoord || max.y == wxDefaultCoord)
            return best;
        return {std::min(best.x, max.x), std::min(best.y, max.y)};
    }

    /// The base best client size with each component that exceeds the
    /// maximum client size clamped to it.
    wxSize DoGetBestClientSize() const override {
        wxSize best = Base::DoGetBestClientSize();
        const wxSize max = this->GetMaxClientSize();
        if (max.x == wxDefaultCoord || max.y == wxDefaultCoord)
            return best;
        if (best.x > max.x)
            best.x = max.x;
        if (best.y > max.y)
            best.y = max.y;
        return best;
    }
};

} // namespace vorel::mediator
