#pragma once
#include <cstdint>

#include "platform/geo/Annotation.h"

// A marker at one end of a walking route: type 0 where the route starts (the courier), 1 where it
// ends (the shop or the customer). The heading is kept for markers that would turn with the route.
class RouteAnnotation : public platform::PointAnnotation {
public:
    std::int32_t type() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }
    std::int32_t degree() const { return degree_; }
    void setDegree(std::int32_t degree) { degree_ = degree; }

private:
    std::int32_t type_ = 0;
    std::int32_t degree_ = 0;
};
