/*
 * Records the key and marks the manager started; it reports success every time it is called.
 */
#include "platform/geo/MapManager.h"

namespace platform {

bool MapManager::start(const std::string& key) {
    key_ = key;
    started_ = true;
    return true;
}

}  // namespace platform
