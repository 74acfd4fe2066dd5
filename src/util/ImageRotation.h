#pragma once
#include "platform/ui/Image.h"

// The picture turned about its centre by `degrees`, clockwise on screen for a positive angle, on a
// canvas of the picture's own pixel size at scale 1: what the turn moves past the edges is cut and
// the corners it uncovers stay transparent. An empty picture gives an empty picture.
platform::Image imageRotatedByDegrees(const platform::Image& image, double degrees);
