#pragma once
#include <memory>
#include <string>

namespace platform {

class View;

// A layout constraint as a named constant (the phone's NSLayoutConstraint, without a solver): the
// layout function of the view that owns it reads `constant()`. Setting the constant marks that
// view for layout; a layout pass inside an animation block then animates the frames it sets.
class LayoutConstraint {
public:
    static std::shared_ptr<LayoutConstraint> make(std::string identifier, double constant,
                                                  const std::shared_ptr<View>& owner = nullptr);

    const std::string& identifier() const { return identifier_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    double multiplier() const { return multiplier_; }
    void setMultiplier(double m) { multiplier_ = m; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    double priority() const { return priority_; }
    void setPriority(double p) { priority_ = p; }
    std::shared_ptr<View> owner() const { return owner_.lock(); }
    void setOwner(const std::shared_ptr<View>& owner) { owner_ = owner; }

private:
    void markOwner();
    std::string identifier_;
    double constant_ = 0;
    double multiplier_ = 1;
    double priority_ = 1000;
    bool active_ = true;
    std::weak_ptr<View> owner_;
};

}  // namespace platform
