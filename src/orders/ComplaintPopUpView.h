#pragma once
#include <memory>
#include <string>

#include "platform/ui/View.h"

// The help panel of the complaint screen, from the nib "ComplaintPopUpView": what to do when the
// customer-service line is busy.
class ComplaintPopUpView : public platform::View {
public:
    static constexpr const char* kNibName = "ComplaintPopUpView";
    // The first top-level object of the nib.
    static std::shared_ptr<ComplaintPopUpView> viewFromNIB();
    static void registerNib();

    using platform::View::View;
    std::string className() const override { return "ComplaintPopUpView"; }
};
