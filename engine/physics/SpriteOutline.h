#pragma once
// Convex outlines of a sprite's opaque pixels, for colliders. The outline is the convex hull of the
// corners of every pixel at or above an alpha threshold, reduced to a vertex budget by cutting
// corners outwards: the reduced polygon still encloses every opaque pixel, growing as little as it
// can. (Keeping the pixels inside matters more for a bin catching an item than a tight fit.)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Image;
struct Sprite;

namespace outline {

// Most vertices a polygon collider may have (the physics library's own limit).
constexpr size_t MAX_VERTICES = 8;
// Pixels with alpha at or above this count as part of the shape.
constexpr uint8_t DEFAULT_ALPHA_THRESHOLD = 32;

// Convex hull of the opaque pixels of `region` (image pixels, y down from the top), counter-
// clockwise, without collinear points, in pixels with y up and the region's bottom-left corner at
// (0, 0). Empty when no pixel reaches the threshold.
std::vector<Vec2> OpaqueHull(const Image& image, Rect region, uint8_t alphaThreshold);

// Convex hull of arbitrary points, counter-clockwise, without collinear points.
std::vector<Vec2> ConvexHull(std::vector<Vec2> points);

// Reduces a convex counter-clockwise polygon to at most `maxVertices` (>= 3). Each step removes the
// edge whose two neighbours, extended until they meet, add the least area; the result contains the
// input polygon.
std::vector<Vec2> ReduceEnclosing(std::vector<Vec2> polygon, size_t maxVertices);

// The sprite's outline in its local world units (pivot at the origin, pixelsPerUnit applied),
// counter-clockwise, at most `maxVertices`. Empty when the sprite has no opaque pixel.
std::vector<Vec2> SpriteOutline(const Sprite& sprite, uint8_t alphaThreshold = DEFAULT_ALPHA_THRESHOLD,
                                size_t maxVertices = MAX_VERTICES);

// SpriteOutline, traced once for each picture (as it is now), region, pivot, scale and threshold
// and then remembered: every item made from one sprite has the same outline.
std::vector<Vec2> CachedSpriteOutline(const Sprite& sprite, uint8_t alphaThreshold = DEFAULT_ALPHA_THRESHOLD);

// Gives CachedSpriteOutline the outline of `sprite` traced ahead of time (the very outline
// SpriteOutline gives for its pixels as they are now), so that its picture need not be decoded
// for it. The caller vouches that the outline is of these pixels.
void RememberSpriteOutline(const Sprite& sprite, uint8_t alphaThreshold, std::vector<Vec2> outline);

// Signed area (positive for counter-clockwise).
float PolygonArea(const std::vector<Vec2>& polygon);
// True when `p` lies inside or on the convex counter-clockwise polygon.
bool ConvexContains(const std::vector<Vec2>& polygon, Vec2 p, float tolerance = 1e-4f);

}  // namespace outline
}  // namespace engine
