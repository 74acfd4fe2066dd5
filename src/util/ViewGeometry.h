#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

// Frame accessors for any view, each reading or changing one part of its frame in one step.
platform::Point originS(const platform::View& view);
void setOriginS(platform::View& view, platform::Point origin);
platform::Size sizeS(const platform::View& view);
void setSizeS(platform::View& view, platform::Size size);
double leftS(const platform::View& view);
void setLeftS(platform::View& view, double x);
double topS(const platform::View& view);
void setTopS(platform::View& view, double y);
double widthS(const platform::View& view);
void setWidthS(platform::View& view, double width);
double heightS(const platform::View& view);
void setHeightS(platform::View& view, double height);
// x + width; setting it moves the view so that its right edge lands there, size unchanged.
double rightS(const platform::View& view);
void setRightS(platform::View& view, double right);
// y + height; setting it moves the view so that its bottom edge lands there, size unchanged.
double bottomS(const platform::View& view);
void setBottomS(platform::View& view, double bottom);
platform::Point topRightS(const platform::View& view);
platform::Point bottomLeftS(const platform::View& view);
platform::Point bottomRightS(const platform::View& view);
// Moves the view's centre by the offset.
void moveBy(platform::View& view, platform::Point delta);
// Multiplies width and height, origin unchanged.
void scaleBy(platform::View& view, double factor);
// Shrinks the view, keeping its aspect and origin, until it fits `size`; it never grows.
void fitInSize(platform::View& view, platform::Size size);

// The rule behind fitInSize, on a size alone.
platform::Size sizeFittingIn(platform::Size current, platform::Size maximum);
