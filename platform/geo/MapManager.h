#pragma once
#include <string>

namespace platform {

// The map SDK's manager: started once with the map access key. Started or not, the map works here;
// the key is only kept so that hosts and tests can see what the app handed over.
class MapManager {
public:
    bool start(const std::string& key);
    bool isStarted() const { return started_; }
    const std::string& key() const { return key_; }

private:
    bool started_ = false;
    std::string key_;
};

}  // namespace platform
