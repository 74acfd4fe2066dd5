/*
 * Creates named constraints and marks the view that owns one for layout when its constant or
 * active flag changes.
 */
#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(std::string identifier, double constant,
                                                         const std::shared_ptr<View>& owner) {
    auto c = std::make_shared<LayoutConstraint>();
    c->identifier_ = std::move(identifier);
    c->constant_ = constant;
    // Without an owner, the constraint is returned unattached.
    if (owner) owner->addConstraint(c);
    return c;
}

void LayoutConstraint::setConstant(double constant) {
    constant_ = constant;
    markOwner();
}

void LayoutConstraint::setActive(bool active) {
    active_ = active;
    markOwner();
}

void LayoutConstraint::markOwner() {
    // The owner is held weakly, so a constraint that outlives its view marks nothing.
    if (auto v = owner_.lock()) v->setNeedsLayout();
}

}  // namespace platform
