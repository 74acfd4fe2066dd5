#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// The nib registry (the phone's loadNibNamed:owner:options:). A nib is a C++ builder beside its
// class that makes the views, sets tags and binds outlets, registered under its name in the current
// process (each process has its own registry). Loading runs the builder and then awakeFromNib on
// every view it made. An unknown name is a UIKitError.
class Nib {
public:
    using Builder = std::function<std::vector<std::shared_ptr<View>>(const std::shared_ptr<void>& owner)>;

    static void registerNib(const std::string& name, Builder builder);
    static bool exists(const std::string& name);
    static std::vector<std::shared_ptr<View>> loadNibNamed(const std::string& name,
                                                           const std::shared_ptr<void>& owner = nullptr);
    // The first top-level object of class T (none when the nib has none).
    template <class T>
    static std::shared_ptr<T> loadFirst(const std::string& name, const std::shared_ptr<void>& owner = nullptr) {
        for (auto& v : loadNibNamed(name, owner))
            if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
        return nullptr;
    }
};

}  // namespace platform
